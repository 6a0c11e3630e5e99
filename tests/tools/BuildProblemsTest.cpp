// What build tells the maker of a manifest that cannot be built: every bad
// line at once, each with its reason, before anything is written; a FILE
// that names a folder without its '/', or is written with '\', said as
// what it is; and an OUTDIR that a folder line of the manifest reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/MakersProject.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/MediaProblems.h"
#include "tools/update-media/base/ScratchFolder.h"
#include "tools/update-media/build/Build.h"

namespace fs = std::filesystem;

namespace {

class BuildProblems : public MakersProject {
protected:
    void SetUp() override
    {
        Write("progs/Corvell.exe", std::string(512, 'L'));
        Write("progs/Brevant.bin", std::string(512, 'E'));
        Write("new/a.txt", "a");
        options.programDirs = {root + "/progs"};
    }

    // The problems build raised, each as said; empty when it built. A
    // refused build leaves no OUTDIR.
    std::vector<std::string> Problems(const std::string& text, const std::string& outDir = "out")
    {
        Prepare(text, outDir);
        try {
            BuildMedia(options, report, warnings);
        } catch (const MediaProblems& error) {
            EXPECT_FALSE(fs::exists(options.outDir));
            return error.problems;
        } catch (const MediaError& error) {
            EXPECT_FALSE(fs::exists(options.outDir));
            return {std::string("(one MediaError) ") + error.message};
        }
        return {};
    }

    // The one problem of a manifest of the header and line, without its "m.txt:3: ".
    std::string ProblemOf(const std::string& line)
    {
        const std::vector<std::string> said = Problems(std::string(Header) + line + "\n");
        if (said.size() != 1)
            return "(" + std::to_string(said.size()) + " problems)";
        const std::string where = root + "/m.txt:3: ";
        return said[0].compare(0, where.size(), where) == 0 ? said[0].substr(where.size()) : said[0];
    }

    static constexpr const char* Header = "APPNAME = T\nREGISTRY = R\n";
};

// Lines bad in the reading (a key, a name, a folder line) and bad in what
// they name (a missing file, a folder, a time, a packing) all come in one
// refusal, in the order of their lines, each naming its line.
TEST_F(BuildProblems, EveryBadLineIsToldAtOnce)
{
    Write("new/old.txt", "o", 0); // 1970: no FAT disk holds it
    Write("new/SETUP.EX_", "s");
    fs::create_directories(root + "/new/DATA");
    const std::string m = root + "/m.txt:";
    const std::vector<std::string> said = Problems("APPNAME = T\n"
                                                   "REGISTRY = R\n"
                                                   "COLOR = blue\n"                  // 3
                                                   "no new/a.txt > CON.TXT\n"        // 4
                                                   "no new/a.txt > A.TXT\n"          // 5: good
                                                   "auto new/none.txt\n"             // 6
                                                   "auto new/DATA\n"                 // 7
                                                   "auto new/old.txt\n"              // 8
                                                   "no new/SETUP.EX_\n"              // 9
                                                   "MODE = A=B\n"                    // 10
                                                   "auto new/nothing/*.dat\n");      // 11
    ASSERT_EQ(said.size(), 8u) << ::testing::PrintToString(said);
    EXPECT_EQ(said[0].rfind(m + "3: unknown key 'COLOR'", 0), 0u) << said[0];
    EXPECT_EQ(said[1].rfind(m + "4: the install name 'CON.TXT' names a device", 0), 0u) << said[1];
    EXPECT_EQ(said[2].rfind(m + "10: the value of MODE must not hold '='", 0), 0u) << said[2];
    EXPECT_EQ(said[3].rfind(m + "11: ", 0), 0u) << said[3]; // the reading's problems first, then the files'
    EXPECT_EQ(said[4], m + "6: " + root + "/new/none.txt: no such file");
    EXPECT_EQ(said[5].rfind(m + "7: " + root + "/new/DATA is a folder", 0), 0u) << said[5];
    EXPECT_EQ(said[6].rfind(m + "8: " + root + "/new/old.txt", 0), 0u) << said[6];
    EXPECT_EQ(said[7].rfind(m + "9: its medium name SETUP.EX_ ends in '_'", 0), 0u) << said[7];
}

// A refused key is given all the same: not also said to be missing.
TEST_F(BuildProblems, ARefusedKeyIsNotAlsoMissing)
{
    EXPECT_EQ(Problems("APPNAME = A=B\nREGISTRY = R\nno new/a.txt\n").size(), 1u);
    const std::vector<std::string> said = Problems("REGISTRY = R\nno new/a.txt\nno new/b.txt\n");
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], root + "/m.txt: APPNAME is missing: the engine shows it in every question");
    EXPECT_EQ(said[1].rfind(root + "/m.txt:3: ", 0), 0u) << said[1];
    EXPECT_TRUE(Problems("APPNAME = T\nREGISTRY = R\nno new/a.txt\n").empty());
}

// Names that meet on the medium are told together too, after the files
// were read: each pair once.
TEST_F(BuildProblems, NamesThatMeetAreToldTogether)
{
    Write("new/b.txt", "b");
    Write("new/c.txt", "c");
    const std::vector<std::string> said = Problems(std::string(Header) +
                                                   "no new/a.txt > A.TXT > X.TXT\n"
                                                   "no new/b.txt > B.TXT > x.txt\n"
                                                   "no new/c.txt > C.TXT > disk1.fix\n");
    ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
    EXPECT_EQ(said[0].rfind(root + "/m.txt:4: ", 0), 0u) << said[0];
    EXPECT_NE(said[1].find("a name that the update itself uses"), std::string::npos) << said[1];
    // Files to read meet the update's names after the layout: told together as well.
    const std::vector<std::string> read = Problems(std::string(Header) +
                                                   "no new/a.txt > A.TXT\n"
                                                   "no new/b.txt > B.TXT\n"
                                                   "read new/c.txt > a.txt\n"
                                                   "read new/c.txt > b.TXT\n"
                                                   "read new/c.txt > C.TXT\n");
    ASSERT_EQ(read.size(), 2u) << ::testing::PrintToString(read);
    EXPECT_EQ(read[0].rfind(root + "/m.txt:5: ", 0), 0u) << read[0];
    EXPECT_EQ(read[1].rfind(root + "/m.txt:6: ", 0), 0u) << read[1];
}

// A file to read for a disk beyond the set, or that does not fit its disk,
// is known only once the disks are planned: the names that meet on any
// layout are told with it all the same.
TEST_F(BuildProblems, NamesThatMeetAreToldWithWhatThePlanFinds)
{
    Write("new/b.txt", "b");
    const std::vector<std::string> said = Problems(std::string(Header) +
                                                   "no new/a.txt > A.TXT > B.TXT\n" // 3
                                                   "no new/b.txt > B.TXT\n"         // 4
                                                   "read new/a.txt > disk1.fix\n"   // 5
                                                   "read disk 3 new/a.txt > X.TXT\n" // 6
                                                   "read new/a.txt > x.txt\n");     // 7
    ASSERT_EQ(said.size(), 4u) << ::testing::PrintToString(said);
    EXPECT_EQ(said[0].rfind(root + "/m.txt:4: ", 0), 0u) << said[0];
    EXPECT_EQ(said[1].rfind(root + "/m.txt:5: ", 0), 0u) << said[1];
    EXPECT_EQ(said[2].rfind(root + "/m.txt:7: ", 0), 0u) << said[2];
    EXPECT_EQ(said[3], root + "/m.txt:6: X.TXT is for disk 3, but the set has 1 disk");
    // Its near miss: the disk the set ends on.
    EXPECT_TRUE(Problems(std::string(Header) + "no new/a.txt > A.TXT\nread disk 1 new/a.txt > X.TXT\n").empty());
}

// A FILE that is a folder, or written with '\': said as what it is, and
// how to write it, on both sides of each rule.
TEST_F(BuildProblems, AFolderOrABackslashIsSaidAsWhatItIs)
{
    fs::create_directories(root + "/new/DATA/sub");
    Write("new/DATA/x.dat", "x");
    Write("new/MAIN.EXE", "m");
    Write("new/odd\\name.txt", "o"); // a name of this computer may hold '\'
    const std::string at = root + "/";
    const std::pair<std::string, std::string> cases[] = {
        {"auto new/DATA", at + "new/DATA is a folder: to take every file below it, end the line's FILE with '/' (new/DATA/)"},
        {"auto new/DATA/", ""},
        {"auto new/DAT", at + "new/DAT: no such file"},
        {"auto new\\MAIN.EXE", at + "new\\MAIN.EXE: no such file; on this computer '/' separates folders, not '\\': write new/MAIN.EXE, which is there"},
        {"auto new/MAIN.EXE", ""},
        {"auto new\\MAIN.EX", at + "new\\MAIN.EX: no such file; on this computer '/' separates folders, not '\\'"},
        {"auto new\\DATA", at + "new\\DATA: no such file; on this computer '/' separates folders, not '\\', and new/DATA is a folder: write "
                           "new/DATA/ to take every file below it"},
        {"auto new\\DATA\\", "the install name 'new\\DATA\\' has an empty folder part (on this computer '/' separates folders, not '\\')"},
        {"auto new\\DATA\\ > D", at + "new\\DATA\\: no such file; on this computer '/' separates folders, not '\\', and new/DATA/ is a "
                                 "folder: write new/DATA/ to take every file below it"},
        {"auto new\\DATA\\ > D\\", "the install name 'D\\' has an empty folder part"},
        {"auto new/odd\\name.txt", ""},
        {"auto new\\DATA\\*.dat", "new\\DATA\\*.dat matches no file (on this computer '/' separates folders, not '\\')"},
        {"auto new/DATA/*.da", "new/DATA/*.da matches no file"},
        {"auto new/MAIN.EXE MAIN.BIN", at + "new/MAIN.EXE MAIN.BIN: no such file; if MAIN.BIN is the name to install it as, the line lacks "
                                       "its '>': auto new/MAIN.EXE > MAIN.BIN"},
        {"read new/DATA", at + "new/DATA is a folder, and a read line names one file"},
        {"read new\\MAIN.EXE > M.TXT", at + "new\\MAIN.EXE: no such file; on this computer '/' separates folders, not '\\': write new/MAIN.EXE, "
                                       "which is there"},
        {"read new/MAIN.EXE M.TXT", at + "new/MAIN.EXE M.TXT: no such file; if M.TXT is the name on the medium, the line lacks its '>': "
                                    "read new/MAIN.EXE > M.TXT"},
    };
    for (const auto& [line, said] : cases)
        EXPECT_EQ(ProblemOf(line), said.empty() ? "(0 problems)" : said) << line;
}

// The command prints every problem on a line of its own and counts them;
// one problem is printed alone, as before.
TEST_F(BuildProblems, TheCommandPrintsEachProblemAndCountsThem)
{
    const auto run = [&](const std::string& text) {
        std::ofstream(root + "/m.txt") << text;
        const std::string command = std::string(UPDATE_MEDIA) + " build " + root + "/m.txt " + root + "/out --programs " + root +
                                    "/progs >" + root + "/stdout 2>" + root + "/stderr";
        const int status = std::system(command.c_str());
        std::ifstream in(root + "/stderr");
        std::stringstream err;
        err << in.rdbuf();
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, err.str());
    };
    const std::string m = root + "/m.txt";
    auto [status, err] = run(std::string(Header) + "no new/x.txt\nno new/y.txt\nCOLOR = red\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "update-media build: " + m + ":5: unknown key 'COLOR' (the keys are APPNAME, REGISTRY, ZELVANREGISTRY and MODE)\n"
                   "update-media build: " + m + ":3: " + root + "/new/x.txt: no such file\n"
                   "update-media build: " + m + ":4: " + root + "/new/y.txt: no such file\n"
                   "update-media build: 3 problems in " + m + "; nothing written\n");
    EXPECT_FALSE(fs::exists(root + "/out"));
    std::tie(status, err) = run(std::string(Header) + "no new/x.txt\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "update-media build: " + m + ":3: " + root + "/new/x.txt: no such file\n");
}

// Build warns when OUTDIR lies below the folder that a folder line reads
// (whatever way the path goes there); not beside it, not below a pattern's
// folder, which the line does not read below, and not for a line of one file.
TEST_F(BuildProblems, AnOutdirThatAFolderLineReadsIsWarnedOf)
{
    Write("new/docs/r.txt", "r");
    fs::create_directories(root + "/new2");
    const std::pair<std::string, bool> cases[] = {
        {"new/media", true},
        {"new/docs/../media", true},
        {"new/deep/er/media", true},
        {"media", false},
        {"new2/media", false},  // a name that starts alike
        {"newmedia", false},
    };
    for (const auto& [outDir, warned] : cases) {
        EXPECT_TRUE(Problems(std::string(Header) + "auto new/\n", outDir).empty()) << outDir;
        const std::string warning = root + "/m.txt:3: warning: OUTDIR " + root + "/" + outDir + " lies in new/, which this line reads";
        EXPECT_EQ(warnings.str().find(warning) != std::string::npos, warned) << outDir << "\n" << warnings.str();
        fs::remove_all(root + "/new/media");
        fs::remove_all(root + "/new/deep");
    }
    for (const char* lines : {"auto new/*.txt\n", "no new/a.txt\n"}) {
        EXPECT_TRUE(Problems(std::string(Header) + lines, "new/media").empty()) << lines;
        EXPECT_EQ(warnings.str().find("lies in"), std::string::npos) << warnings.str();
        fs::remove_all(root + "/new/media");
    }
}

} // namespace
