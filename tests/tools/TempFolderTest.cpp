// verify and check read images and expand packed files in the temp folder
// (TMPDIR). When that folder cannot be used (missing, not a folder, full),
// the set is not at fault: they say that they could not check, name the
// folder, and exit 2, never 1 as for a set that would not apply.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

#include "tests/support/RandomBytes.h"
#include "tests/support/Shell.h"
#include "tools/update-media/base/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

class TempFolder : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        project = new ScratchFolder;
        const std::string root = project->Path();
        auto write = [&](const std::string& name, const std::string& bytes) {
            fs::create_directories(fs::path(root + "/" + name).parent_path());
            std::ofstream(root + "/" + name, std::ios::binary) << bytes;
        };
        write("progs/Corvell.exe", Random(20000, 1));
        write("progs/Brevant.bin", Random(70000, 2));
        write("new/big.dat", std::string(300000, 'x') + Random(300000, 3));
        write("m.txt", "APPNAME = Sample Title\nREGISTRY = SampleApp\nyes new/big.dat > BIG.DAT\n");
        for (const char* kind : {"images", "folders"}) {
            const std::string command = std::string(UPDATE_MEDIA) + " build " + root + "/m.txt " + root + "/" + kind +
                                        (std::string(kind) == "images" ? " --images" : "") + " --programs " + root + "/progs";
            ASSERT_EQ(RunShell(command), 0) << kind;
        }
    }
    static void TearDownTestSuite() { delete project; }

    static ScratchFolder* project;
};
ScratchFolder* TempFolder::project = nullptr;

// A tmpfs of a few KB (root only, as CI runs): mounted for the object's life.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const std::string& where) : path(where)
    {
        fs::create_directory(path);
        mounted = ::geteuid() == 0 && ::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallTmpfs()
    {
        if (mounted)
            ::umount(path.c_str());
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    std::string path;
    bool mounted = false;
};

TEST_F(TempFolder, ACheckThatCannotUseTheTempFolderSaysSoAndExitsTwo)
{
    const std::string root = project->Path();
    std::ofstream(root + "/a-file") << "x";
    fs::create_directory(root + "/room");
    SmallTmpfs full(root + "/full");
    struct Case {
        std::string tmpdir;
        const char* command;
        const char* set;
        int exitCode;
        const char* said; // in what it prints, or empty
    };
    const Case cases[] = {
        {root + "/missing", "verify", "images", 2, "could not check: the temp folder '"},
        {root + "/missing", "verify", "folders", 2, "could not check: the temp folder '"},
        {root + "/missing", "check", "images", 2, "could not check: the temp folder '"},
        {root + "/missing", "check", "folders", 0, ""}, // disk folders need no temp folder to be read
        {root + "/a-file", "verify", "images", 2, "Not a directory"},
        {root + "/a-file", "check", "images", 2, "Not a directory"},
        {root + "/room", "verify", "images", 0, "the set would apply"},
        {root + "/room", "verify", "folders", 0, "the set would apply"},
        {root + "/room", "check", "images", 0, ""},
        {full.path, "verify", "images", 2, "it is full: reading "},
        {full.path, "verify", "folders", 2, "cannot expand "},
        {full.path, "check", "images", 2, "it is full: reading "},
    };
    for (const Case& c : cases) {
        if (c.tmpdir == full.path && !full.mounted)
            continue; // a full file system needs root to mount
        const std::string where = std::string(c.command) + " of " + c.set + " with TMPDIR " + c.tmpdir;
        std::string output;
        EXPECT_EQ(RunShell("TMPDIR=" + c.tmpdir + " " + UPDATE_MEDIA + " " + c.command + " " + root + "/" + c.set, &output),
                  c.exitCode)
            << where << "\n" << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << where << "\n" << output;
        if (c.exitCode == 2) {
            EXPECT_NE(output.find(c.tmpdir), std::string::npos) << where << ": the folder is named\n" << output;
        }
        EXPECT_FALSE(fs::exists(root + "/missing")) << where;
    }
    EXPECT_TRUE(fs::is_empty(root + "/room"));
    if (full.mounted) {
        EXPECT_TRUE(fs::is_empty(full.path));
    }
}

// The folder named is the one the system took: the first of TMPDIR, TMP,
// TEMP and TEMPDIR that is set, even to nothing.
TEST_F(TempFolder, TheTempFolderNamedIsTheOneThatWasTaken)
{
    const std::string root = project->Path();
    struct Case {
        std::string environment;
        std::string said;
    };
    const Case cases[] = {
        {"env -u TMPDIR TMP=" + root + "/missing", "the temp folder '" + root + "/missing' (TMP) cannot be used"},
        {"env -u TMPDIR -u TMP TEMP=" + root + "/missing", "the temp folder '" + root + "/missing' (TEMP) cannot be used"},
        {"env TMPDIR= TMP=" + root, "the temp folder '' (TMPDIR) cannot be used"},
        {"env TMPDIR=" + root + "/missing TMP=" + root, "the temp folder '" + root + "/missing' (TMPDIR) cannot be used"},
    };
    for (const Case& c : cases) {
        std::string output;
        EXPECT_EQ(RunShell(c.environment + " " + UPDATE_MEDIA + " verify " + root + "/images", &output), 2) << c.environment << "\n" << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << c.environment << "\n" << output;
    }
}

} // namespace
