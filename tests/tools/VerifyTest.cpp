// update-media verify: media sets built by update-media build pass; sets
// that would fail at the user's are caught, each problem naming its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/RandomBytes.h"
#include "tests/support/Shell.h"
#include "tests/support/TestFolder.h"
#include "tools/update-media/build/Build.h"
#include "tools/update-media/pack/BuildPack.h"
#include "tools/update-media/format/DiskFormat.h"
#include "tools/update-media/image/FloppyImage.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/verify/Verify.h"

namespace fs = std::filesystem;

namespace {

// Numbered lines whose numbers start again after 89, cut to exactly size bytes, so the last line
// may end midway. The text is the same on every run and repeats enough to pack well, which the
// tests with packed files count on.
std::string Text(std::size_t size)
{
    std::string text;
    for (int line = 0; text.size() < size; ++line)
        text += "line " + std::to_string(line % 89) + " of a text for the disks\r\n";
    return text.substr(0, size);
}

std::string Packed(const std::string& data) { return PackForMedium(data, 'X'); }

// GoogleTest makes a new object for each test, so each has its own folder and empty streams. A
// test lays out files below root with Medium and Write, runs Verify over them, and then searches
// out and problems, which keep the text of the last run.
class MediaSet : public ::testing::Test {
protected:
    void SetUp() override { root = folder.Drive('C'); }

    // Makes the folders of the path first, so a name such as set/disk1/A.DAT/x turns A.DAT into a
    // folder. Binary mode keeps line ends and packed bytes as given, and a file that exists is
    // replaced.
    void Write(const std::string& name, const std::string& bytes)
    {
        fs::create_directories(fs::path(root + "/" + name).parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a later call reads the file.
        std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    }

    // disk1 with the programs and an info file of these lines, plus a marker
    // for every given disk.
    void Medium(const std::string& infoLines, std::initializer_list<int> disks = {1})
    {
        Write("set/disk1/Corvell.exe", "MZ launcher");
        Write("set/disk1/Brevant.bin", "MZ engine");
        Write("set/disk1/Corvell.fix", "; test\r\nAPPNAME=Title\r\nREGISTRY=App\r\n" + infoLines);
        // A marker is an empty file, and writing it also makes the folder of its disk. A disk left
        // out of the list has no marker, even where a test puts files into its folder.
        for (int disk : disks)
            Write("set/disk" + std::to_string(disk) + "/disk" + std::to_string(disk) + ".fix", "");
    }

    // Takes folders relative to root, "set" if none are given. The geometry stays at its default,
    // so tests that need another one fill in VerifyOptions themselves and call VerifyMedia
    // directly.
    VerifyResult Verify(std::vector<std::string> dirs = {"set"}, bool checkSize = false)
    {
        VerifyOptions options;
        for (std::string& dir : dirs)
            options.dirs.push_back(root + "/" + dir);
        options.checkDiskSize = checkSize;
        // Emptied before the run, so that a search cannot hit the text of an earlier one. Tests
        // that call VerifyMedia directly clear problems themselves before they look at it again.
        out.str("");
        problems.str("");
        return VerifyMedia(options, out, problems);
    }

    // Looks in problems only, where the tests find errors, warnings and the summary of a set that
    // would not apply. The lines about single files and the summary of a set that passes are
    // looked up in out.
    bool Said(const std::string& text) const { return problems.str().find(text) != std::string::npos; }

    // Two install names, on lines 4 and 5: the error verify gives, or none.
    struct InstallNames {
        const char* first;
        const char* second;
        const char* error; // empty: none
    };
    void ExpectEachPair(std::initializer_list<InstallNames> cases)
    {
        for (const InstallNames& test : cases) {
            SCOPED_TRACE(std::string(test.first) + " and " + test.second);
            // Both medium files are there and disk 1 has its marker, so an error can come only
            // from how the two install names meet. The info file of the pair before is
            // overwritten, so the set need not be cleared.
            Medium(std::string("1:A.DAT>") + test.first + "\r\n1:B.DAT>" + test.second + "\r\n");
            Write("set/disk1/A.DAT", "a");
            Write("set/disk1/B.DAT", "b");
            const VerifyResult result = Verify();
            // Exactly one error for a pair that clashes: it is counted once, not once for each of
            // its two lines.
            EXPECT_EQ(result.errors, test.error[0] != '\0' ? 1 : 0) << problems.str();
            if (test.error[0] != '\0') {
                EXPECT_TRUE(Said(test.error)) << problems.str();
            }
        }
    }

    TestFolder folder;
    std::string root;
    std::ostringstream out;
    std::ostringstream problems;
};

TEST_F(MediaSet, AGoodTwoDiskSetApplies)
{
    const std::string data = Text(30000);
    Medium("1:README.TXT\r\n1 : MAIN.EX_ > MAIN.EXE\r\n1+2:DATA.PA_>DATA.PAK\r\n2:MOVIE.AVI\r\n", {1, 2});
    Write("set/disk1/README.TXT", "read me");
    Write("set/disk1/MAIN.EX_", Packed(data));
    // In a split name that ends in '_' the part number goes before the '_': DATA.PA_ gives
    // DATA.PA1_ and DATA.PA2_. Each part is packed by itself; expanded, they hold 1,000 and 29,000
    // bytes, the 30,000 that the report gives as joined.
    Write("set/disk1/DATA.PA1_", Packed(data.substr(0, 1000)));
    Write("set/disk2/data.pa2_", Packed(data.substr(1000))); // names are found without regard to case
    Write("set/disk2/MOVIE.AVI", "movie");
    const VerifyResult result = Verify();
    EXPECT_EQ(result.errors, 0) << problems.str();
    EXPECT_EQ(result.warnings, 0) << problems.str();
    const std::string report = out.str();
    EXPECT_NE(report.find("line 4: disk 1: README.TXT > README.TXT, 7 bytes"), std::string::npos) << report;
    EXPECT_NE(report.find("line 5: disk 1: MAIN.EX_ > MAIN.EXE, packed "), std::string::npos) << report;
    EXPECT_NE(report.find("bytes, 30,000 expanded"), std::string::npos) << report;
    EXPECT_NE(report.find("line 6: disks 1+2: DATA.PA_ > DATA.PAK, 2 parts, 30,000 bytes joined"), std::string::npos) << report;
    EXPECT_NE(report.find("part 2: DATA.PA2_ on disk 2, packed"), std::string::npos) << report;
    EXPECT_NE(report.find("the set would apply (0 errors, 0 warnings)"), std::string::npos) << report;
    // The same set given disk by disk, and as one folder.
    EXPECT_EQ(Verify({"set/disk1", "set/disk2"}).errors, 0) << problems.str();
    for (const char* name : {"disk2.fix", "data.pa2_", "MOVIE.AVI"})
        fs::rename(root + "/set/disk2/" + name, root + "/set/disk1/" + name);
    EXPECT_EQ(Verify({"set/disk1"}).errors, 0) << problems.str();
}

TEST_F(MediaSet, ProblemsNameTheInfoFilesLine)
{
    struct Case {
        std::string lines;                         // info file lines after the keys (from line 4)
        std::vector<std::pair<std::string, std::string>> files; // more files on the set
        std::string expected;
        bool error;
    };
    const std::string data = Text(5000);
    const std::string packed = Packed(data);
    std::string badMode = packed;
    // Only this byte differs from a good packed file, and verify answers it with "packed by an
    // unknown method".
    badMode[8] = 'B';
    const Case cases[] = {
        {"1:A.DAT\r\nFOO=1\r\n", {{"disk1/A.DAT", "a"}}, "Corvell.fix:5: error: \xEC\xA0\x95\xEB\xB3\xB4 \xED\x8C\x8C\xEC\x9D\xBC\xEC\x9D\xB4 " // 정보 파일이 (UTF-8)
                                                        "\xEC\x9D\xB4\xEC\x83\x81\xED\x95\xA9\xEB\x8B\x88\xEB\x8B\xA4. (a key other than APPNAME", true},
        {"1:A.DAT\r\n\r\n; c\r\nA.DAT\r\n", {{"disk1/A.DAT", "a"}}, "Corvell.fix:7: error: ", true},
        {"1+2:BIG.DAT\r\n", {}, "Corvell.fix:4: error: ", true},
        {"1:A.DAT\r\n", {}, "Corvell.fix:4: error: A.DAT is not on disk 1", true},
        {"2:A.DAT\r\n2:B.DAT\r\n", {{"disk2/A.DAT", "a"}}, "Corvell.fix:4: error: disk 2 has no marker: no folder of the set holds disk2.fix", true},
        {"1:A.DAT\r\n", {{"disk1/A.DAT/x", "a"}}, "Corvell.fix:4: error: A.DAT on disk 1 is a folder", true},
        {"1:A.DA_>A.DAT\r\n", {{"disk1/A.DA_", packed.substr(0, packed.size() - 3)}}, "ends before the length in its header", true},
        {"1:A.DA_>A.DAT\r\n", {{"disk1/A.DA_", packed + "\x01X"}}, "runs past the length in its header", true},
        {"1:A.DA_>A.DAT\r\n", {{"disk1/A.DA_", badMode}}, "packed by an unknown method", true},
        {"1:A.DA_>A.DAT\r\n", {{"disk1/A.DA_", "plain"}}, "Corvell.fix:4: warning: A.DA_ ends in '_' but is not packed", false},
        {"1:A.DA_\r\n", {{"disk1/A.DA_", packed}}, "Corvell.fix:4: warning: no install name: the expanded file is installed under the packed name A.DA_", false},
        {"1:SUB\\A.DAT\r\n", {{"disk1/SUB/A.DAT", "a"}}, "Corvell.fix:4: warning: SUB\\A.DAT goes into the folder SUB, which the installation must already have", false},
        {"1:A.DAT>X\\Y\\A.DAT\r\n", {{"disk1/A.DAT", "a"}}, "goes into the folder X\\Y,", false},
        {"1:A.DAT>B.DAT\r\n1:C.DAT>b.dat\r\n", {{"disk1/A.DAT", "a"}, {"disk1/C.DAT", "c"}}, "Corvell.fix:5: warning: b.dat is installed again (also by line 4)", false},
        {"1+1:SUB\\BIG.DAT>BIG.DAT\r\n", {{"disk1/SUB/BIG.DAT1", "1"}, {"disk1/SUB/BIG.DAT2", "2"}},
         "Corvell.fix:4: error: the parts of SUB\\BIG.DAT would be copied into a folder of the temp folder that nothing makes", true},
        {"1+1:BIG.DAT>  \r\n", {{"disk1/BIG.DAT1", "1"}, {"disk1/BIG.DAT2", "2"}}, "error: the split file BIG.DAT has an empty install name", true},
        {"1+1:BIG.DAT>BIG.DAT\r\n", {{"disk1/BIG.DAT1", "1"}}, "Corvell.fix:4: error: part 2 BIG.DAT2 is not on disk 1", true},
        {"1+1:BIG.DAT>BIG.DAT\r\n", {{"disk1/BIG.DAT1", "1"}, {"disk1/BIG.DAT2", "2"}, {"disk1/BIG.DAT3", "3"}},
         "Corvell.fix:4: warning: a part 3 (BIG.DAT3) lies in", false},
        {"1:" + std::string(300, 'A') + "\r\n", {}, "Corvell.fix:4: warning: the line is longer than 259 bytes", true},
    };
    for (const Case& c : cases) {
        // Files of the case before would otherwise still be there, and could stand in for one that
        // this case wants missing.
        fs::remove_all(root + "/set");
        // Marks disk 1 only. The case that puts A.DAT into disk2 therefore has the folder and the
        // file, but no marker.
        Medium(c.lines);
        for (const auto& file : c.files)
            Write("set/" + file.first, file.second);
        const VerifyResult result = Verify();
        // Compares only whether there were errors, not how many, since a case may bring more than
        // the one it looks for.
        EXPECT_EQ(result.errors > 0, c.error) << c.lines << problems.str();
        EXPECT_TRUE(Said(c.expected)) << c.lines << "\n gave: " << problems.str();
        // The blank before the 0 keeps sizes such as "10 bytes" from matching.
        EXPECT_EQ(out.str().find(" 0 bytes"), std::string::npos) << "a missing file reported as empty:\n" << out.str();
    }
}

// Names the engine refuses, each an error of its own line that names it;
// their near misses pass.
TEST_F(MediaSet, NamesTheEngineRefusesAreErrorsOfTheirLines)
{
    // Each entry must give one error, at its own line. Where a split file's part names are the
    // trouble, name is the first part: COM with a part number becomes COM1, and lpt_ becomes lpt1,
    // the number taking the place before the '_' that is then dropped from the device check.
    const struct {
        std::string line;   // code page 949; the medium holds A.DAT
        std::string name;   // as verify names it (UTF-8)
        std::string why;    // what it says of the name
    } refused[] = {
        {"1:A.DAT>..\\..\\WINDOWS\\WIN.INI", "..\\..\\WINDOWS\\WIN.INI", "the install name has a '.' or '..' part"},
        {"1:A.DAT>../../WINDOWS/WIN.INI", "../../WINDOWS/WIN.INI", "the install name holds '/', which Windows reads as a folder separator"},
        {"1:A.DAT>NUL", "NUL", "the install name names a device ('NUL')"},
        {"1:A.DAT>COM1.TXT", "COM1.TXT", "the install name names a device ('COM1.TXT')"},
        {"1:A.DAT>nul .txt", "nul .txt", "the install name names a device ('nul .txt')"},
        {"1:A.DAT>SOUND\\CLOCK$", "SOUND\\CLOCK$", "the install name names a device ('CLOCK$')"},
        {"1:A.DAT>X:stream", "X:stream", "the install name holds ':'"},
        {"1:A.DAT>\\ROOT.TXT", "\\ROOT.TXT", "the install name must be relative"},
        {"1:A.DAT>A\\\\B", "A\\\\B", "the install name has an empty folder part"},
        {"1:A.DAT>. .\\B", ". .\\B", "the install name has a part that ends in a dot or a blank"},
        {"1:A.DAT>\x81:X", "\xEF\xBF\xBD:X", "the install name could leave its folder or name a device"}, // a lead byte before ':'
        {"1:..\\A.DAT>A.DAT", "..\\A.DAT", "the medium name has a '.' or '..' part"},
        {"1:AUX.DAT>A.DAT", "AUX.DAT", "the medium name names a device ('AUX.DAT')"},
        {"1+1:..\\DOCS\\REPORT>JOINED.DAT", "..\\DOCS\\REPORT", "the medium name has a '.' or '..' part"},
        {"1+1:COM>JOINED.DAT", "COM1", "its parts, named after the medium name COM, would be COM1, ..., names that Windows takes for devices"},
        {"1+1:lpt_>JOINED.DAT", "lpt1", "its parts, named after the medium name lpt_, would be lpt1, ..., names that Windows"},
    };
    std::string lines;
    for (const auto& c : refused)
        lines += c.line + "\r\n1:A.DAT>OK.DAT\r\n"; // a good line between, so each is at its own line
    Medium(lines);
    Write("set/disk1/A.DAT", "a");
    VerifyResult result = Verify();
    // One error for each refused line and none for the good lines between. Those install OK.DAT
    // again and again, which is only a warning.
    EXPECT_EQ(result.errors, static_cast<int>(std::size(refused))) << problems.str();
    // Refused lines stand at 4, 6, 8 and so on, because a good line follows each of them; hence
    // the step of 2 at the end of the loop.
    int line = 4;
    for (const auto& c : refused) {
        // The name goes into the message in UTF-8, though the info file gives it in code page 949.
        // The reason follows in brackets after the Korean sentence and is left open at its end, so
        // an entry may give just the beginning of it.
        const std::string said = "Corvell.fix:" + std::to_string(line) + ": error: '" + c.name + u8"' 파일 이름이 부정합니다. (" + c.why;
        EXPECT_TRUE(Said(said)) << said << "\n gave: " << problems.str();
        line += 2;
    }
    EXPECT_TRUE(Said("the set would not apply")) << problems.str();

    // The near misses: names of files in their folders.
    const std::string nearMisses[] = {"..A", "A..", ".A", "A.B.C", "NULL", "NUL2", "COM0", "COM10", "LPT", "CONX.TXT",
                                      "XCON", "CON X.TXT", "CLOCK", "SOUND\\VOICE.DAT", "MY FILE.TXT", "한글.DAT"};
    fs::remove_all(root + "/set");
    lines.clear();
    for (const std::string& name : nearMisses)
        lines += "1:" + name + ">" + name + "\r\n";
    Medium(lines);
    for (const std::string& name : nearMisses) {
        // The info file needs the Korean name in code page 949, but the file on the disk is named
        // in UTF-8, so this one name is swapped for its UTF-8 spelling.
        std::string host = name == "한글.DAT" ? u8"한글.DAT" : name;
        // Folder separators of the info file become those of the host. Going byte by byte cannot
        // hit the inside of a Korean character, as the bytes of a multi-byte character in UTF-8
        // are all 0x80 or above.
        for (char& c : host)
            c = c == '\\' ? '/' : c;
        Write("set/disk1/" + host, "a");
    }
    result = Verify();
    EXPECT_EQ(result.errors, 0) << problems.str();
    EXPECT_NE(out.str().find("the set would apply"), std::string::npos) << out.str();
}

// A line that the engine reads as three pieces is said once, at its line.
TEST_F(MediaSet, ALongLineIsSaidOnce)
{
    Medium("; " + std::string(600, 'x') + "\r\n; " + std::string(300, 'y') + "\r\n1:A.DAT\r\n");
    Write("set/disk1/A.DAT", "a");
    Verify();
    const std::string said = problems.str();
    std::size_t count = 0;
    for (auto at = said.find("longer than 259 bytes"); at != std::string::npos; at = said.find("longer than 259 bytes", at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << said;
    EXPECT_TRUE(Said("Corvell.fix:4: warning: the line is longer than 259 bytes")) << said;
    EXPECT_TRUE(Said("Corvell.fix:5: warning: the line is longer than 259 bytes")) << said;
}

TEST_F(MediaSet, AFolderTheInstallationMustHaveIsSaidOnce)
{
    // SUB and sub are one folder at the user's; SUB\C is another.
    Medium("1:A.DAT>SUB\\A.DAT\r\n1:B.DAT>sub\\B.DAT\r\n1:C.DAT>SUB\\C\\C.DAT\r\n1:D.DAT>D.DAT\r\n");
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT", "D.DAT"})
        Write(std::string("set/disk1/") + name, name);
    const VerifyResult result = Verify();
    EXPECT_EQ(result.errors, 0) << problems.str();
    EXPECT_EQ(result.warnings, 2) << problems.str();
    EXPECT_TRUE(Said("Corvell.fix:4: warning: SUB\\A.DAT and 1 more file go into the folder SUB, which the installation must already have"))
        << problems.str();
    EXPECT_TRUE(Said("Corvell.fix:6: warning: SUB\\C\\C.DAT goes into the folder SUB\\C,")) << problems.str();
}

TEST_F(MediaSet, ANameThatIsAFileAndAFolderOfTheInstallation)
{
    // The second line's file needs the first's name as a folder, at any
    // depth and in any case; a name that only begins alike is another.
    ExpectEachPair({
        {"DATA", "DATA\\X.DAT", "Corvell.fix:4: error: DATA is installed as a file, where DATA\\X.DAT (line 5) needs a folder of that name"},
        {"data", "DATA\\SUB\\X.DAT", "Corvell.fix:4: error: data is installed as a file, where DATA\\SUB\\X.DAT (line 5)"},
        {"DATA\\SUB\\X.DAT", "DATA\\SUB", "Corvell.fix:5: error: DATA\\SUB is installed as a file, where DATA\\SUB\\X.DAT (line 4)"},
        {"DATA2", "DATA\\X.DAT", ""},
        {"DATA.X", "DATA\\X.DAT", ""},
        {"DAT", "DATA\\X.DAT", ""},
    });
}

// A short name is the start of the long one, '~' and a number, at most eight characters before the
// dot: QXOPJP~1 keeps six letters, qxopj~12 only five. The error stands at the line with the '~'
// name. Names in different folders, with different extensions or without a '~' do not meet.
TEST_F(MediaSet, ANameThatWindowsMayTakeForAnothersShortName)
{
    ExpectEachPair({
        {"qxopjpgyau.txt", "QXOPJP~1.TXT", "Corvell.fix:5: error: QXOPJP~1.TXT and qxopjpgyau.txt (line 4) meet: Windows may give"},
        {"SUB\\qxopj~12.txt", "sub\\QXOPJPGYAU.TXT", "Corvell.fix:4: error: SUB\\qxopj~12.txt and sub\\QXOPJPGYAU.TXT (line 5) meet"},
        {"SUB\\QXOPJP~1.TXT", "qxopjpgyau.txt", ""},
        {"QXOPJP~1.DAT", "qxopjpgyau.txt", ""},
        {"QXOPJP1.TXT", "qxopjpgyau.txt", ""},
    });
}

TEST_F(MediaSet, TheStartingDiskNeedsTheProgramsAndARegistryName)
{
    // Written by hand, since Medium would add both programs and a REGISTRY line, the three things
    // that must be missing here.
    Write("set/disk1/Corvell.fix", "APPNAME=Title\r\n");
    Write("set/disk1/disk1.fix", "");
    EXPECT_EQ(Verify().errors, 3) << problems.str();
    EXPECT_TRUE(Said("set/disk1: error: Corvell.exe is missing"));
    EXPECT_TRUE(Said("set/disk1: error: Brevant.bin is missing"));
    EXPECT_TRUE(Said("Corvell.fix: error: REGISTRY is missing or empty"));
    EXPECT_TRUE(Said("the set would not apply (3 errors, 1 warning)")); // and no file: a warning
}

TEST_F(MediaSet, ARegistryNameAtTheEdgeOfItsKeyPath)
{
    // The uninstall key's path (52 bytes before the name) and the name must
    // fit a path of 259 bytes: 52 + 207.
    for (const std::size_t length : {207, 208}) {
        SCOPED_TRACE(length);
        // Medium always writes REGISTRY=App, so the files are written singly. A.DAT and the
        // programs are there, which leaves the length of the name as the only possible error: none
        // at 207 bytes, one at 208.
        Write("set/disk1/Corvell.fix", "APPNAME=Title\r\nREGISTRY=" + std::string(length, 'R') + "\r\n1:A.DAT\r\n");
        Write("set/disk1/Corvell.exe", "MZ launcher");
        Write("set/disk1/Brevant.bin", "MZ engine");
        Write("set/disk1/disk1.fix", "");
        Write("set/disk1/A.DAT", "a");
        EXPECT_EQ(Verify().errors, length == 207 ? 0 : 1) << problems.str();
        EXPECT_EQ(Said("REGISTRY is longer than 207 bytes"), length > 207) << problems.str();
    }
}

TEST_F(MediaSet, DisksAskedForBackwardsAndDisksTooFull)
{
    Medium("2:B.DAT\r\n1:A.DAT\r\n", {1, 2});
    Write("set/disk1/A.DAT", Random(5000, 1));
    Write("set/disk2/B.DAT", "b");
    // Going back to an earlier disk is only a warning: the set still applies, with one more change
    // of disks for the user.
    EXPECT_EQ(Verify().errors, 0);
    EXPECT_TRUE(Said("Corvell.fix:5: warning: needs disk 1 after disk 2: the user must put an earlier disk back"));

    VerifyOptions options;
    options.dirs = {root + "/set"};
    options.checkDiskSize = true;
    options.geometry.bytes = 4 * 512; // A.DAT takes ten clusters, each program and the info file one
    problems.str("");
    // One error, for disk 1. Disk 2 holds only the single byte of B.DAT and an empty marker, and
    // fits.
    EXPECT_EQ(VerifyMedia(options, out, problems).errors, 1);
    // A.DAT, 5,000 bytes, fills ten clusters of 512 bytes; with one each for two programs and the
    // info file that makes 13 x 512 = 6,656. The empty marker takes no cluster.
    EXPECT_TRUE(Said("set/disk1: error: does not fit the disk: 6,656 of 2,048 bytes")) << problems.str();
}

// With no set to look at, verify throws MediaError instead of returning a count of errors.
// Problems inside a set are counted; these end the run.
TEST_F(MediaSet, FoldersThatAreNoMediaSet)
{
    fs::create_directories(root + "/empty");
    for (const char* dir : {"empty", "missing"}) {
        VerifyOptions options;
        options.dirs = {root + "/" + dir};
        EXPECT_THROW(VerifyMedia(options, out, problems), MediaError) << dir;
    }
    // Images: one that is no FAT image, and an empty one.
    Write("images/disk1.img", std::string(5000, 'x'));
    // Also makes the folder blank, in which the image is then formatted.
    Write("blank/disk1.img", "");
    FloppyImage::Make(root + "/blank/disk1.img", *FindDiskFormat("720K"), "BLANK", 1, 0);
    // Each pair is the path given to verify and the text that the message must hold. The first
    // image is named in the message both when its folder is given and when the image itself is.
    const std::pair<const char*, const char*> images[] = {
        {"images", "/images/disk1.img: mdir failed"},
        {"images/disk1.img", "/images/disk1.img: mdir failed"},
        {"blank", "/blank: no disk image holds Corvell.fix"},
    };
    for (const auto& image : images) {
        VerifyOptions options;
        options.dirs = {root + "/" + image.first};
        // Caught by hand because the message matters too, which EXPECT_THROW does not look at. A
        // run that does not throw reaches ADD_FAILURE.
        try {
            VerifyMedia(options, out, problems);
            ADD_FAILURE() << image.first << " passed";
        } catch (const MediaError& error) {
            EXPECT_NE(std::string(error.message).find(image.second), std::string::npos) << error.message;
        }
    }
}

// Korean names: the info file gives them in code page 949, the disks hold
// them in UTF-8 (as Wine's Unix side and mtools spell them).
TEST_F(MediaSet, NamesOnTheDiskAreFoundAsTheEngineFindsThem)
{
    struct Case {
        std::string line;           // in code page 949
        std::string onDisk;         // host name under disk1 (bytes)
        std::string expected;       // in what verify says ("" : nothing)
        bool error;
    };
    // The second case differs from the disk only in the case of the extension and must still
    // match. The same bad spelling stands three times because each case looks for one sentence,
    // and that file should bring three: missing, why it is missing, and not used.
    const Case cases[] = {
        {"1:가나.TXT>가나.TXT", u8"가나.TXT", "", false},
        {"1:가나.TXT", u8"가나.txt", "", false},
        {"1:소리\\가.TXT>가.TXT", u8"소리/가.TXT", "", false},
        {"1:가.TXT", u8"나.TXT", u8"Corvell.fix:4: error: 가.TXT is not on disk 1", true},
        // The name written in code page 949 bytes: Wine reads another name there.
        {"1:가나.TXT", "가나.TXT", u8"가나.TXT is not on disk 1 (" , true},
        {"1:가나.TXT", "가나.TXT", "a file there has the name in code page 949 bytes, which Wine reads as another name", true},
        {"1:가나.TXT", "가나.TXT", u8"disk1/가나.TXT (a name in code page 949 bytes, not UTF-8) is not used by the update", true},
        // Bytes that are no code page 949 text name no file.
        {"1:\x80" "A.TXT", "\x80" "A.TXT", "the name is not code page 949 text, so no file can have it", true},
        {"1:A.TXT", "\xFF.TXT", "disk1/\\xFF.TXT (a name that is not UTF-8) is not used by the update", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onDisk);
        fs::remove_all(root + "/set");
        Medium(c.line + "\r\n");
        Write("set/disk1/" + c.onDisk, "data");
        const VerifyResult result = Verify();
        EXPECT_EQ(result.errors > 0, c.error) << problems.str();
        const std::string said = problems.str() + out.str();
        // No expected text means that the file must be matched; if it were not, verify would call
        // it not used.
        if (c.expected.empty())
            EXPECT_EQ(said.find("not used"), std::string::npos) << said;
        else
            EXPECT_NE(said.find(c.expected), std::string::npos) << said;
    }
}

// ---- round trips: what build makes, verify passes --------------------------------

class BuiltSet : public MediaSet {
protected:
    // Builds a set from the manifest lines and checks it with disk sizes on, against the same
    // geometry that build planned with. Only errors fail here; a test that also rules out warnings
    // searches problems afterwards. The text of the build itself is dropped.
    void BuildAndVerify(const std::string& manifest, DiskGeometry geometry = DiskGeometry{})
    {
        // The program sizes matter: 25,000 bytes are 49 clusters of 512 and 80,000 are 157,
        // numbers that AFileThatFitsExactlyAndADiskFullToTheByte uses to fill disk 1. Change them
        // together.
        Write("progs/Corvell.exe", Random(25000, 1));
        Write("progs/Brevant.bin", Random(80000, 2));
        Write("proj/m.txt", "APPNAME = Title\nREGISTRY = App\n" + manifest);
        BuildOptions options;
        options.manifest = root + "/proj/m.txt";
        options.outDir = root + "/out";
        options.geometry = geometry;
        options.programDirs = {root + "/progs"};
        std::ostringstream report, warnings;
        BuildMedia(options, report, warnings);
        VerifyOptions verify;
        verify.dirs = {root + "/out"};
        verify.checkDiskSize = true;
        verify.geometry = geometry;
        out.str("");
        problems.str("");
        const VerifyResult result = VerifyMedia(verify, out, problems);
        EXPECT_EQ(result.errors, 0) << problems.str() << out.str();
    }
    // The counterpart of Said for the report in out.
    bool Reported(const std::string& text) const { return out.str().find(text) != std::string::npos; }
};

TEST_F(BuiltSet, AFileLargerThanTwoDisks)
{
    // 2 x 1,457,664 + 500,000 = 3,415,328 bytes, so the file needs a third disk. DATA.PAK then
    // starts on that same disk 3, in the room left.
    Write("proj/movie", Random(2 * FloppyBytes + 500000, 3));
    // Three quarters noise: packed, still more than two disks.
    std::string data;
    // 1,024 blocks of 4,096 bytes are 4,194,304. The three noise blocks in every four, 3,145,728
    // bytes, already exceed two disks of 1,457,664. Each gets its own number, so no two are made
    // from the same arguments.
    for (int block = 0; block < 1024; ++block)
        data += block % 4 == 3 ? Text(4096) : Random(4096, 10 + block);
    Write("proj/data", data);
    BuildAndVerify("no movie > MOVIE.AVI\nyes data > DATA.PAK\n");
    EXPECT_TRUE(Reported("disks 1+2+3: MOVIE.AVI > MOVIE.AVI, 3 parts, 3,415,328 bytes joined")) << out.str();
    EXPECT_TRUE(Reported("disks 3+4+5: DATA.PA_ > DATA.PAK, 3 parts, 4,194,304 bytes joined")) << out.str();
}

TEST_F(BuiltSet, AFileThatFitsExactlyAndADiskFullToTheByte)
{
    // Disk 1 beside the programs (49 + 157 clusters) and the info file (1).
    const std::uint64_t room = FloppyBytes - (49 + 157 + 1) * 512;
    // 207 clusters are 105,984 bytes, so room is 1,351,680, a whole number of clusters. With it
    // disk 1 is full to its last byte, and NEXT.DAT has to begin on disk 2.
    Write("proj/fill", Random(room, 4));
    Write("proj/next", Random(FloppyBytes + 1, 5));
    BuildAndVerify("no fill > FILL.DAT\nno next > NEXT.DAT\n");
    EXPECT_TRUE(Reported("line 4: disk 1: FILL.DAT > FILL.DAT, 1,351,680 bytes")) << out.str();
    EXPECT_TRUE(Reported("medium " + root + "/out/disk1: 1,457,664 of 1,457,664 bytes")) << out.str();
    // A fresh disk holds 1,457,664 bytes of a file: one more byte, one more disk.
    EXPECT_TRUE(Reported("line 5: disks 2+3: NEXT.DAT > NEXT.DAT, 2 parts, 1,457,665 bytes joined")) << out.str();
    EXPECT_TRUE(Reported("part 2: NEXT.DAT2 on disk 3, 1 byte")) << out.str();
}

TEST_F(BuiltSet, ManySmallFilesInFoldersAndOnTheRoot)
{
    std::string manifest;
    for (int i = 0; i < 260; ++i) {
        Write("proj/f" + std::to_string(i), Text(100 + i));
        // Odd numbers get a third field with a path in SUB, even ones leave it out, so both forms
        // of the line are built and checked.
        manifest += "auto f" + std::to_string(i) + " > DATA\\FILE" + std::to_string(i) + ".TXT" +
                    (i % 2 ? " > SUB\\F" + std::to_string(i) + ".TXT" : "") + "\n";
    }
    BuildAndVerify(manifest);
    EXPECT_TRUE(Reported("line 262: disk")) << out.str();
    // Warnings are allowed here, such as the one that the folder DATA must already be there.
    EXPECT_EQ(problems.str().find("error"), std::string::npos);
}

TEST_F(BuiltSet, AFileInstalledPackedIsPackedOnceMore)
{
    const std::string setup = Packed(Text(3000)); // the installation keeps it packed
    // Below 1,000 the size has no thousands separator in the report, so the plain to_string below
    // matches it. From 1,000 on the report would write a comma.
    ASSERT_LT(setup.size(), 1000u);
    Write("proj/SETUP.EX_", setup);
    BuildAndVerify("auto SETUP.EX_ > SETUP.EX_\n");
    // On the medium it is packed again, so the engine's expansion gives it back.
    EXPECT_TRUE(Reported("line 4: disk 1: SETUP.EX_ > SETUP.EX_, packed ")) << out.str();
    EXPECT_TRUE(Reported(" bytes, " + std::to_string(setup.size()) + " expanded")) << out.str();
    EXPECT_EQ(problems.str().find("warning"), std::string::npos) << problems.str();
}

TEST_F(BuiltSet, OneFolder)
{
    // Three whole disks if it were not packed. The set goes into a single folder, and Verify is
    // called without the size check, so the size of a disk sets no limit.
    Write("proj/a", Text(3 * FloppyBytes));
    Write("proj/b", "b");
    Write("progs/Corvell.exe", "launcher");
    Write("progs/Brevant.bin", "engine");
    Write("proj/m.txt", "APPNAME = Title\nREGISTRY = App\nauto a > A.TXT\nno b > B.TXT\n");
    BuildOptions options;
    options.manifest = root + "/proj/m.txt";
    options.outDir = root + "/one";
    // BuildAndVerify has no way to set this, so the build is spelled out here.
    options.oneDir = true;
    options.programDirs = {root + "/progs"};
    std::ostringstream report, warnings;
    BuildMedia(options, report, warnings);
    EXPECT_EQ(Verify({"one"}).errors, 0) << problems.str();
}

// ---- the command line ----------------------------------------------------------------

// environment: "NAME=value ..." set for the tool alone.
int RunTool(const std::string& arguments, std::string* output = nullptr, const std::string& environment = "")
{
    // The pieces are joined into one command line without quotes, so an argument that holds a
    // blank has to be quoted by the caller. With no environment given, env just runs the tool.
    return RunShell("env " + environment + " " + UPDATE_MEDIA + " " + arguments, output);
}

TEST_F(BuiltSet, DisksAreCheckedAgainstTheDisksBuildPlannedFor)
{
    // Planned for 1.44M disks: disk 1 is fuller than a 720K disk holds.
    Write("proj/big", Random(FloppyBytes, 9));
    BuildAndVerify("no big > BIG.DAT\n");
    VerifyOptions verify;
    verify.dirs = {root + "/out"};
    // Makes verify take the disk size from disk-format.txt, which build left in the output folder,
    // rather than from options.
    verify.readNote = true;
    EXPECT_EQ(VerifyMedia(verify, out, problems).errors, 0) << problems.str();
    EXPECT_NE(out.str().find("disks: 1.44M (1,457,664 bytes, 224 root entries, 512-byte clusters), as noted in " + root + "/out/disk-format.txt"),
              std::string::npos);

    // Disks copied elsewhere with the note of a 720K build: they do not fit.
    std::ofstream(root + "/out/disk-format.txt") << "format=720K\ndata-bytes=730112\nroot-entries=112\ncluster-bytes=1024\n";
    problems.str("");
    EXPECT_EQ(VerifyMedia(verify, out, problems).errors, 1);
    // Counted in the note's clusters of 1,024 bytes: the programs take 25 and 79, the info file 1
    // and the first part of BIG.DAT 1,320, together 1,425, or 1,459,200 bytes. Disk 2 has the
    // remaining 105,984 bytes and fits, so there is one error.
    EXPECT_NE(problems.str().find(root + "/out/disk1: error: does not fit the disk: 1,459,200 of 730,112 bytes"), std::string::npos)
        << problems.str();
    // The disks given alone: the note beside them counts too.
    verify.dirs = {root + "/out/disk1", root + "/out/disk2"};
    problems.str("");
    EXPECT_EQ(VerifyMedia(verify, out, problems).errors, 1);
    // Told otherwise, the note is not read.
    verify.readNote = false;
    problems.str("");
    EXPECT_EQ(VerifyMedia(verify, out, problems).errors, 0) << problems.str();

    // A note whose number cannot be read stops the run with MediaError; it is not passed over in
    // favour of a default size.
    std::ofstream(root + "/out/disk-format.txt") << "data-bytes=many\n";
    verify.dirs = {root + "/out"};
    verify.readNote = true;
    EXPECT_THROW(VerifyMedia(verify, out, problems), MediaError);
}

// The same disk as a folder and as an image (which holds long names in
// UTF-16): the names read alike whatever the locale the tool runs in
// (mtools alone gives __.TXT under C).
TEST_F(MediaSet, KoreanNamesComeOffAnImageAlikeInEveryLocale)
{
    Medium("1:가나.TXT>가나.TXT\r\n1:소리\\가.TXT>가.TXT\r\n");
    Write(u8"set/disk1/가나.TXT", "ga na");
    Write(u8"set/disk1/소리/가.TXT", "ga");
    fs::create_directories(root + "/img");
    const std::string image = root + "/img/disk1.img";
    FloppyImage::Make(image, *FindDiskFormat("1.44M"), "TITLE", 1, 0);
    // The image gets the files of the folder set, so both runs below check the same disk in two
    // forms.
    FloppyImage::Fill(image, root + "/set/disk1", 0);
    // A maker whose every locale variable says C, and one in UTF-8.
    for (const char* locale : {"LANG=C LC_CTYPE=C LC_ALL=C", "LC_ALL=C.UTF-8"}) {
        SCOPED_TRACE(locale);
        std::string output;
        // Exit status 0 and no "not used" together show that the Korean names of the info file
        // were matched to the files, in this locale as in the other.
        EXPECT_EQ(RunTool("verify --any-size " + root + "/set", &output, locale), 0) << output;
        EXPECT_EQ(output.find("not used"), std::string::npos) << output;
        EXPECT_EQ(RunTool("verify --any-size " + root + "/img", &output, locale), 0) << output;
        EXPECT_NE(output.find(u8"line 5: disk 1: 소리\\가.TXT > 가.TXT, 2 bytes"), std::string::npos) << output;
        EXPECT_EQ(output.find("not used"), std::string::npos) << output;
        EXPECT_EQ(RunTool("check " + image, &output, locale), 0) << output;
        EXPECT_NE(output.find(u8"source   가나.TXT"), std::string::npos) << output;
    }
}

TEST_F(MediaSet, AnInstallNameTooLongForTheUsualFolderIsAWarning)
{
    // APPNAME "Title": C:\Program Files (x86)\Title takes 28 of the 258
    // bytes left beside a name and its backslash.
    for (const std::size_t length : {229u, 230u, 231u}) {
        SCOPED_TRACE(length);
        // length counts the extension: 230 leaves 258 - 230 = 28 bytes, just what the usual folder
        // takes, and 231 leaves 27, one too few. With "1:" before it the line stays below 259
        // bytes, so no warning about a long line is mixed in.
        const std::string name = std::string(length - 4, 'A') + ".DAT";
        // The file of the length before would otherwise stay on the disk, where no line uses it.
        fs::remove_all(root + "/set");
        Medium("1:B.DAT\r\n1:" + name + "\r\n");
        Write("set/disk1/B.DAT", "b");
        Write("set/disk1/" + name, "a");
        const VerifyResult result = Verify();
        EXPECT_EQ(result.errors, 0) << problems.str();
        EXPECT_EQ(result.warnings, length > 230 ? 1 : 0) << problems.str();
        if (length > 230) {
            EXPECT_TRUE(Said("Corvell.fix:5: warning: " + name + " (231 bytes) leaves 27 bytes")) << problems.str();
        }
    }
}

// Exit status 0 means that the set passes or help was asked for, 1 that the set has errors or
// cannot be read, and 2 that the command line is wrong.
TEST_F(MediaSet, CommandExitStatus)
{
    std::string output;
    EXPECT_EQ(RunTool("verify --help", &output), 0);
    EXPECT_NE(output.find("usage: update-media verify"), std::string::npos);
    EXPECT_EQ(RunTool("verify", &output), 2);
    EXPECT_EQ(RunTool("verify --disk-size", &output), 2);
    Medium("1:A.DAT\r\n");
    // A.DAT is named but not yet written, so this run fails; once it is written below, the same
    // set passes.
    EXPECT_EQ(RunTool("verify " + root + "/set", &output), 1);
    EXPECT_NE(output.find("Corvell.fix:4: error: A.DAT is not on disk 1"), std::string::npos) << output;
    Write("set/disk1/A.DAT", "a");
    EXPECT_EQ(RunTool("verify " + root + "/set --disk-size 1457664", &output), 0) << output;
    EXPECT_EQ(RunTool("verify " + root + "/nothing", &output), 1);
    // The bytes would just fit: the programs, the info file and A.DAT take one cluster each, 4 x
    // 512 = 2,048. It is the 4 root entries that run out, as the marker is a fifth file.
    std::ofstream(root + "/set/disk-format.txt") << "data-bytes=2048\nroot-entries=4\ncluster-bytes=512\n";
    EXPECT_EQ(RunTool("verify " + root + "/set", &output), 1); // the programs and A.DAT take 4 entries and more with the label
    EXPECT_NE(output.find("does not fit the disk"), std::string::npos) << output;
    // The note still lies in the set. --any-size drops the size check, and --disk in the next run
    // puts another format in its place.
    EXPECT_EQ(RunTool("verify --any-size " + root + "/set", &output), 0) << output;
    EXPECT_EQ(RunTool("verify --disk 720K " + root + "/set", &output), 0) << output;
    // 1,474,560 is the size of a whole 1.44M disk, with its boot sector, FATs and root directory;
    // --disk-size wants the data bytes alone, 1,457,664 as given above. The tool refuses the
    // number as a usage error and names the option to use.
    EXPECT_EQ(RunTool("verify --disk-size 1474560 " + root + "/set", &output), 2);
    EXPECT_NE(output.find("give --disk 1.44M"), std::string::npos) << output;
}

} // namespace
