// What diff counts as files, and what it only names: links and special
// files inside a folder that one release alone has are warned about (where
// the files of that folder are named) and never counted as files, so a new
// folder holding only a link is no file that the update cannot install.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <sys/stat.h>

#include "tests/support/TreeDiffTest.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/ScratchFolder.h"
#include "tools/update-media/diff/DiffReport.h"
#include "tools/update-media/diff/TreeDiff.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t Y2020 = 1577836800; // 2020-01-01 00:00:00 UTC

class DiffCounting : public TreeDiffTest {
protected:
    // "new/a/x.txt": a regular file; "new/a/x.lnk": a link to a file; "new/a/x.fifo": a pipe.
    void Make(const std::string& path)
    {
        const std::string full = root + "/" + path;
        fs::create_directories(fs::path(full).parent_path());
        const std::string extension = fs::path(path).extension().string();
        if (extension == ".lnk")
            fs::create_symlink("target.txt", full);
        else if (extension == ".fifo")
            ASSERT_EQ(::mkfifo(full.c_str(), 0600), 0) << full;
        else
            WriteHostFile(full, path, Y2020, 0);
    }

    void Run(bool skipNewFolders, bool verbose = false) { counts = Walk(TreeDiff::Choices{skipNewFolders, verbose, {}}); }

    TreeDiff::Counts counts;
};

TEST_F(DiffCounting, AFolderOfOldAloneCountsItsFilesAlone)
{
    struct Case {
        std::vector<std::string> inGone; // below old/gone/
        const char* said;
        std::uint64_t removed;
    };
    const Case cases[] = {
        {{"a.txt", "b.lnk", "c.fifo"}, "old/gone/ (1 file) is not in NEW", 1},
        {{"a.txt", "sub/b.txt", "sub/c.lnk", "sub/deep/d.fifo"}, "old/gone/ (2 files) is not in NEW", 2},
        {{"only.lnk"}, "old/gone/ (0 files) is not in NEW", 0},
        {{"only.fifo", "sub/x.lnk"}, "old/gone/ (0 files) is not in NEW", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        fs::remove_all(root + "/old/gone");
        for (const std::string& name : c.inGone)
            Make("old/gone/" + name);
        for (const bool skip : {false, true}) {
            Run(skip);
            EXPECT_TRUE(Said(c.said)) << said.str();
            EXPECT_EQ(counts.removed, c.removed);
            EXPECT_EQ(counts.leftOut, 0u); // nothing of NEW
            EXPECT_EQ(report->Refusals(), 0);
            EXPECT_EQ(report->Warnings(), 1) << said.str(); // the folder, once
        }
    }
}

// Without --skip-new-folders a new folder with a file in it is refused,
// naming its files' number; one that holds no file is a warning alone,
// whatever links and pipes it holds.
TEST_F(DiffCounting, ANewFolderHoldingOnlyLinksIsNotRefused)
{
    struct Case {
        std::vector<std::string> inFresh; // below new/fresh/
        const char* said;
        bool refused;
    };
    const Case cases[] = {
        {{"only.lnk"}, "new/fresh/ is a folder that OLD lacks, with no files: the update cannot make it", false},
        {{"only.fifo"}, "new/fresh/ is a folder that OLD lacks, with no files", false},
        {{"sub/a.lnk", "sub/deep/b.fifo", "c.lnk"}, "new/fresh/ is a folder that OLD lacks, with no files", false},
        {{"a.lnk", "b.txt"}, "new/fresh/ is a folder that OLD lacks: the engine makes no folders, so its 1 file cannot be installed", true},
        {{"a.lnk", "sub/b.txt", "sub/c.fifo", "d.txt"}, "so its 2 files cannot be installed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        fs::remove_all(root + "/new/fresh");
        for (const std::string& name : c.inFresh)
            Make("new/fresh/" + name);
        Run(false);
        EXPECT_TRUE(Said(c.said)) << said.str();
        EXPECT_EQ(report->Refusals(), c.refused ? 1 : 0) << said.str();
        EXPECT_EQ(report->Warnings(), c.refused ? 0 : 1) << said.str();
        EXPECT_TRUE(brought.empty());
    }
}

// With --skip-new-folders --verbose every entry of a new folder is named: a
// file as left out for its folder, a link or pipe as what it is; each is
// left out, and a folder that held no file is said to be one.
TEST_F(DiffCounting, LeftOutOfANewFolderEachIsNamedAsWhatItIs)
{
    for (const char* name : {"fresh/a.txt", "fresh/b.lnk", "fresh/c.fifo", "fresh/sub/d.txt", "links/only.lnk", "links/sub/p.fifo"})
        Make(std::string("new/") + name);
    Make("new/top.lnk"); // beside the folders: counted alike
    Run(true, true);
    EXPECT_EQ(report->Refusals(), 0) << said.str();
    for (const char* file : {"fresh/a.txt", "fresh/sub/d.txt"})
        EXPECT_TRUE(Said(root + "/new/" + file + " is left out: its folder " + root + "/new/fresh/ is not in OLD")) << file << said.str();
    for (const char* link : {"fresh/b.lnk", "links/only.lnk", "top.lnk"})
        EXPECT_TRUE(Said(root + "/new/" + link + " is a symbolic link: left out (the update brings regular files)")) << link << said.str();
    for (const char* pipe : {"fresh/c.fifo", "links/sub/p.fifo"})
        EXPECT_TRUE(Said(root + "/new/" + pipe + " is a special file (a device, pipe or socket): left out")) << pipe << said.str();
    EXPECT_FALSE(Said("b.lnk is left out: its folder")) << said.str();
    EXPECT_TRUE(Said(root + "/new/links/ is a folder that OLD lacks, with no files")) << said.str();
    EXPECT_FALSE(Said(root + "/new/fresh/ is a folder that OLD lacks, with no files")) << said.str();
    EXPECT_EQ(report->Warnings(), 8) << said.str();
    EXPECT_EQ(counts.leftOut, 7u);
    EXPECT_EQ(counts.added, 0u);
    EXPECT_TRUE(brought.empty());
}

// Without --verbose a new folder is one warning, counting its files and its
// links and special files apart; a folder of no file is said to be one, and
// a link beside the folders is named as before.
TEST_F(DiffCounting, LeftOutOfANewFolderIsOneLineAFolder)
{
    struct Case {
        std::vector<std::string> inFresh; // below new/fresh/
        const char* said;
    };
    const Case cases[] = {
        {{"a.txt"}, "new/fresh/ is a folder that OLD lacks: left out with its 1 file, as the engine makes no folders (--verbose names each)"},
        {{"a.txt", "sub/b.txt", "sub/deep/c.txt"}, "new/fresh/ is a folder that OLD lacks: left out with its 3 files, as"},
        {{"a.txt", "b.lnk"}, "new/fresh/ is a folder that OLD lacks: left out with its 1 file and 1 link or special file, as"},
        {{"a.txt", "b.lnk", "sub/c.fifo"}, "left out with its 1 file and 2 links and special files, as"},
        {{"b.lnk"}, "new/fresh/ is a folder that OLD lacks, with no files: the update cannot make it (its 1 link or special file left out)"},
        {{"sub/x.txt"}, "left out with its 1 file, as"},
    };
    Make("new/top.lnk");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        fs::remove_all(root + "/new/fresh");
        for (const std::string& name : c.inFresh)
            Make("new/fresh/" + name);
        Run(true);
        EXPECT_TRUE(Said(c.said)) << said.str();
        EXPECT_EQ(report->Warnings(), 2) << said.str(); // the folder once, and top.lnk
        EXPECT_TRUE(Said(root + "/new/top.lnk is a symbolic link: left out")) << said.str();
        EXPECT_EQ(counts.leftOut, c.inFresh.size() + 1);
    }
}

// A file that the installation has too is refused from 4 GB on, as an
// added one is; its sizes differ, so neither is read.
TEST_F(DiffCounting, AChangedFileOf4GBIsRefusedAndOneByteLessIsBrought)
{
    Make("old/big.dat");
    Make("new/big.dat");
    const std::pair<std::uintmax_t, bool> cases[] = {{0xFFFFFFFFull, false}, {0x100000000ull, true}};
    for (const auto& [size, refused] : cases) {
        SCOPED_TRACE(size);
        fs::resize_file(root + "/new/big.dat", size); // sparse
        Run(false);
        EXPECT_EQ(report->Refusals(), refused ? 1 : 0) << said.str();
        EXPECT_EQ(Said(root + "/new/big.dat is larger than 4 GB, more than the engine handles"), refused) << said.str();
        EXPECT_EQ(brought, refused ? std::vector<std::string>{} : std::vector<std::string>{"big.dat"});
        EXPECT_EQ(counts.changed, refused ? 0u : 1u);
    }
}

} // namespace
