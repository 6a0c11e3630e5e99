// The engine reads an info-file line in pieces of at most 259 bytes, so
// build refuses a file whose line would be longer, the disk list of a split
// file counted in; a line of 259 bytes builds and verifies as one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/MakersProject.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/TestFolder.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/build/Build.h"
#include "tools/update-media/verify/Verify.h"

namespace fs = std::filesystem;

namespace {

class InfoLine : public MakersProject {
protected:
    void SetUp() override
    {
        root = folder.Drive('C') + "/proj";
        Write("progs/Corvell.exe", "MZ launcher");
        Write("progs/Brevant.bin", "MZ engine");
        Write("new/small", "small");
        Write("new/big", Random(6000, 3)); // cut over two disks of 4,096 bytes
        options.programDirs = {root + "/progs"};
    }

    // The error of building the file under these names, or "(no error)"
    // and the info file's line for it.
    std::string Build(const std::string& file, const std::string& installName, const std::string& mediumName, bool smallDisks)
    {
        options.geometry = smallDisks ? DiskGeometry{4096, 224} : DiskGeometry{};
        return BuildError("APPNAME = T\nREGISTRY = A\nno " + file + " > " + installName + " > " + mediumName + "\n");
    }

    std::string InfoFile() const { return ReadHostFile(root + "/out/disk1/Corvell.fix"); }

    TestFolder folder;
};

TEST_F(InfoLine, AFilesLineOfTheInfoFileHoldsAt259Bytes)
{
    struct Case {
        const char* file;
        std::size_t installLength; // "I...I.TXT", all its length
        std::size_t mediumLength;  // "M...M.TXT"
        bool smallDisks;
        std::size_t lineLength;    // with its disk list, ':' and '>'
    };
    const Case cases[] = {
        {"new/small", 128, 128, false, 259}, // "1:" + 128 + ">" + 128
        {"new/small", 129, 128, false, 260},
        {"new/small", 128, 129, false, 260},
        {"new/big", 126, 128, true, 259},    // "1+2:" + 128 + ">" + 126
        {"new/big", 127, 128, true, 260},
    };
    for (const Case& c : cases) {
        const std::string install = std::string(c.installLength - 4, 'I') + ".TXT";
        const std::string medium = std::string(c.mediumLength - 4, 'M') + ".TXT";
        SCOPED_TRACE(std::string(c.file) + ", a line of " + std::to_string(c.lineLength) + " bytes");
        const std::string said = Build(c.file, install, medium, c.smallDisks);
        if (c.lineLength > 259) {
            EXPECT_NE(said.find("m.txt:3: its line in the info file would be longer than the 259 bytes the engine reads: shorten the "
                                "install or medium name"),
                      std::string::npos)
                << said;
            EXPECT_FALSE(fs::exists(root + "/out"));
            continue;
        }
        ASSERT_EQ(said, "(no error)");
        const std::string line = std::string(c.smallDisks ? "1+2:" : "1:") + medium + ">" + install + "\r\n";
        EXPECT_EQ(line.size(), c.lineLength + 2);
        EXPECT_NE(InfoFile().find("\r\n" + line), std::string::npos) << InfoFile();
        // verify reads it as one line, as the engine does.
        VerifyOptions verify;
        verify.dirs = {root + "/out"};
        std::ostringstream out, problems;
        EXPECT_EQ(VerifyMedia(verify, out, problems).errors, 0) << problems.str();
        EXPECT_EQ(problems.str().find("longer than 259 bytes"), std::string::npos) << problems.str();
    }
}

// The engine reads 259 bytes at most into its line: a line of 259 bytes
// is whole though its line end comes as a piece of its own (an empty line
// to the parser), and a line of 260 bytes is cut. verify warns of the cut
// alone, whatever the line end, also at the end of the file.
TEST_F(InfoLine, VerifyWarnsOfALineThatTheEngineCutsAndOfNoOther)
{
    struct Case {
        std::size_t length; // of the comment line, without its line end
        const char* end;
        bool cut;
    };
    const Case cases[] = {
        {257, "\r\n", false}, {258, "\r\n", false}, {259, "\r\n", false}, {260, "\r\n", true},
        {258, "\n", false},    {259, "\n", false},    {260, "\n", true},
        {259, "", false},       {260, "", true}, // the last line, without a line end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (*c.end == '\0' ? " at the end" : *c.end == '\r' ? " CR LF" : " LF"));
        fs::remove_all(root + "/set");
        Write("set/Corvell.exe", "MZ launcher");
        Write("set/Brevant.bin", "MZ engine");
        Write("set/disk1.fix", "");
        Write("set/A.DAT", "a");
        Write("set/Corvell.fix", "APPNAME=T\r\nREGISTRY=A\r\n1:A.DAT\r\n;" + std::string(c.length - 1, 'x') + c.end);
        VerifyOptions verify;
        verify.dirs = {root + "/set"};
        std::ostringstream out, problems;
        const VerifyResult result = VerifyMedia(verify, out, problems);
        EXPECT_EQ(problems.str().find("Corvell.fix:4: warning: the line is longer than 259 bytes") != std::string::npos, c.cut)
            << problems.str();
        EXPECT_EQ(result.errors > 0, c.cut) << problems.str(); // its rest, "x", is a line that is no file line
    }
}

} // namespace
