// Rules of names at their edges: a folder line's pattern, the file that the
// engine opens among names that differ in case alone, and the numeric tails
// of FAT short names that build keeps clear of. Each rule by its near misses
// on both sides.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/MakersProject.h"
#include "tests/support/TestFolder.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/ScratchFolder.h"
#include "tools/update-media/build/Build.h"
#include "tools/update-media/manifest/FolderLine.h"
#include "tools/update-media/manifest/Manifest.h"
#include "tools/update-media/manifest/MediumNameRule.h"
#include "tools/update-media/set/MediumNames.h"
#include "tools/update-media/verify/Verify.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t Y2020 = 1577836800; // 2020-01-01 00:00:00 UTC

// A file holding its own path, its folders made as needed.
void Write(const std::string& path, const std::string& bytes)
{
    fs::create_directories(HostPath(path).parent_path());
    WriteHostFile(path, bytes, Y2020, 0);
}

// ---- patterns ----------------------------------------------------------------

TEST(NameRules, APatternsStarsMayMatchNothingAndItsOtherCharactersMustMatch)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        // The last '*' matching nothing, and the near misses around it.
        {"DATA*", "DATA", true},
        {"DATA*", "DATAX", true},
        {"DATA*", "DAT", false},
        {"DATA*", "XDATA", false},
        {"DATA**", "DATA", true},
        {"DATA*?", "DATA", false}, // '?' needs a character even after a '*'
        {"DATA*?", "DATA1", true},
        {"DATA?", "DATA", false},
        {"data*", "DATA", true}, // letters in either case
        // A first or middle '*' matching nothing.
        {"*DATA", "DATA", true},
        {"*DATA", "ATA", false},
        {"D*ATA", "DATA", true},
        {"D*A", "DA", true},
        {"D*A", "D", false},
        {"*.*", "DATA.", true},
        {"*.*", "DATA", false},
        // A later '*' takes over from an earlier one.
        {"*.dat", "a.dat.dat", true},
        {"*.dat", "a.dat.bak", false},
        {"a*b*c", "abcbc", true},
        {"a*b*c", "acb", false},
        // '?' is one character, a Korean one too (three bytes of UTF-8).
        {"?", "\xED\x95\x9C", true},           // 한
        {"??", "\xED\x95\x9C", false},
        {"?.dat", "\xED\x95\x9C.dat", true},
        {"*\xED\x95\x9C", "\xEA\xB0\x80\xED\x95\x9C", true}, // 가한
        {"*\xED\x95\x9C", "\xED\x95\x9C\xEA\xB0\x80", false},
        // Only ASCII letters fold.
        {"\xC3\xA0*", "\xC3\x80X", false}, // à, À
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderLine::Matches(c.pattern, c.name), c.matches) << "'" << c.pattern << "' and '" << c.name << "'";
}

TEST(NameRules, AFolderLinesPatternTakesTheFileNamedAsItsStemAlone)
{
    ScratchFolder scratch;
    for (const char* name : {"new/DATA", "new/DAT", "new/DATA.1", "new/XDATA", "new/sub/DATA"})
        Write(scratch.Path() + "/" + name, name);
    const Manifest manifest = ParseManifest("APPNAME = T\nREGISTRY = A\nauto new/DATA* > D\n", "m.txt", scratch.Path());
    std::vector<std::string> names;
    for (const ManifestFile& file : manifest.files)
        names.push_back(file.installName);
    EXPECT_EQ(names, (std::vector<std::string>{"D\\DATA", "D\\DATA.1"}));
}

// ---- names that build gives ------------------------------------------------------

TEST(NameRules, TheNamesOfTheUpdatesOwnInAnyCase)
{
    const std::pair<const char*, bool> cases[] = {
        {"Corvell.fix", true}, {"CORVELL.FIX", true}, {"corvell.exe", true}, {"Brevant.BIN", true},
        {"disk1.fix", true},   {"DISK1.FIX", true},   {"disk12.fix", true},  {"disk2147483647.fix", true},
        {"Corvell.fi", false}, {"Corvell.fix.txt", false}, {"XCorvell.fix", false}, {"Brevant.bi_", false},
        {"disk.fix", false},   {"disk1.fi", false},   {"disk1.fix ", false}, {"disk1x.fix", false},
        {"xdisk1.fix", false}, {"disk-1.fix", false}, {"disk1.txt", false},  {"dis1.fix", false},
    };
    for (const auto& [name, own] : cases)
        EXPECT_EQ(MediumNameRule::IsUpdatesOwn(name), own) << name;
}

// The install name's last part is the medium name only when it and the
// names of its parts are plain: COM and LPT would give COM1 and LPT1.
TEST(NameRules, AnInstallNameServesOnTheMediumOnlyWhenItsPartsAreNoDevices)
{
    const std::pair<const char*, const char*> cases[] = {
        {"COM", ""},          {"lpt", ""},           {"SUB\\Com", ""},      {"COM1", ""}, {"NUL", ""},
        {"COM.DAT", "COM.DAT"}, {"COMX", "COMX"},    {"CO", "CO"},          {"LPT0", "LPT0"},
        {"XCOM", "XCOM"},     {"SUB\\LPT.TXT", "LPT.TXT"}, {"CON1", "CON1"},
    };
    for (const auto& [installName, medium] : cases)
        EXPECT_EQ(MediumNameRule::PlainName(installName), medium) << installName;
}

TEST(NameRules, AMadeNameKeepsAnExtensionOfUpToThreePrintableCharacters)
{
    const std::pair<const char*, const char*> cases[] = {
        {"A.TXT", ".TXT"}, {"a.b.txt", ".txt"},     {"A.TX", ".TX"},      {"A.T", ".T"},
        {"A.JSON", ""},    {"A", ""},               {"A.T~T", ".T~T"},    {".TXT", ".TXT"},
        {"A.T\xED\x95\x9C", ""}, // not ASCII
        {"\xED\x95\x9C.TXT", ".TXT"},
        {"A.T\tT", ""}, // a control character is not printable
    };
    for (const auto& [name, extension] : cases)
        EXPECT_EQ(MediumNameRule::Extension(name), extension) << name;
}

// ---- the file that the engine opens -----------------------------------------

// A name given exactly is that file, though others answer to it in another
// case; given in a case that none has, it is the first in byte order that
// answers, in every folder of its path.
TEST(NameRules, TheNameGivenExactlyIsTheFileFoundBesideItsOtherCases)
{
    ScratchFolder scratch;
    const std::string root = scratch.Path();
    for (const char* name : {"README.TXT", "readme.txt", "SUB/A.DAT", "sub/B.DAT", "sub/a.dat", "\xEA\xB0\x80.txt", "\xEA\xB0\x80.TXT"})
        Write(root + "/" + name, name);
    const std::pair<const char*, const char*> cases[] = {
        {"README.TXT", "README.TXT"},
        {"readme.txt", "readme.txt"},
        {"Readme.txt", "README.TXT"}, // neither exact: the first in byte order
        {"readme.TXT", "README.TXT"},
        {"README.TXT2", ""},
        {"README.TX", ""},
        {"SUB\\A.DAT", "SUB/A.DAT"},
        {"sub\\a.dat", "sub/a.dat"},
        {"sub\\B.DAT", "sub/B.DAT"},
        {"sub\\A.DAT", "sub/a.dat"},  // the exact folder, then the file in another case
        {"SUB\\B.DAT", ""},           // the exact folder holds no B.DAT: the other one is not looked in
        {"Sub\\A.DAT", "SUB/A.DAT"},  // neither folder exact: the first in byte order
        {"\xB0\xA1.txt", "\xEA\xB0\x80.txt"}, // 가.txt in code page 949: Korean has no case, the extension has
        {"\xB0\xA1.TXT", "\xEA\xB0\x80.TXT"},
        {"\xB0\xA1.Txt", "\xEA\xB0\x80.TXT"},
    };
    for (const auto& [name, found] : cases)
        EXPECT_EQ(MediumNames::Find(root, name), *found ? root + "/" + found : std::string()) << name;
}

// verify judges the file that the engine opens: its size is the one
// reported, and the other one is not used.
TEST(NameRules, VerifyJudgesTheFileThatTheEngineOpens)
{
    TestFolder folder;
    const std::string root = folder.Drive('C');
    auto write = [&](const std::string& name, const std::string& bytes) {
        fs::create_directories(fs::path(root + "/" + name).parent_path());
        std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    };
    const std::pair<const char*, const char*> cases[] = {
        {"readme.txt", "readme.txt > readme.txt, 3 bytes"},
        {"README.TXT", "README.TXT > README.TXT, 10 bytes"},
        {"ReadMe.txt", "ReadMe.txt > ReadMe.txt, 10 bytes"}, // neither: README.TXT, first in byte order
    };
    for (const auto& [line, reported] : cases) {
        fs::remove_all(root + "/set");
        write("set/disk1/Corvell.exe", "MZ launcher");
        write("set/disk1/Brevant.bin", "MZ engine");
        write("set/disk1/disk1.fix", "");
        write("set/disk1/Corvell.fix", std::string("APPNAME=Title\r\nREGISTRY=App\r\n1:") + line + "\r\n");
        write("set/disk1/README.TXT", "0123456789");
        write("set/disk1/readme.txt", "abc");
        VerifyOptions options;
        options.dirs = {root + "/set"};
        std::ostringstream out, problems;
        EXPECT_EQ(VerifyMedia(options, out, problems).errors, 0) << problems.str();
        EXPECT_NE(out.str().find(reported), std::string::npos) << line << "\n" << out.str();
        const std::string other = std::string(line) == "readme.txt" ? "README.TXT" : "readme.txt";
        EXPECT_NE(out.str().find("note: " + root + "/set/disk1/" + other + " is not used by the update"), std::string::npos)
            << line << "\n" << out.str();
    }
}

// ---- numeric tails of short names -------------------------------------------

// A maker's project built into folders (images where asked).
class TailProject : public MakersProject {
protected:
    void SetUp() override
    {
        Write("progs/Corvell.exe", "MZ launcher");
        Write("progs/Brevant.bin", "MZ engine");
        Write("new/x", "x");
        options.programDirs = {root + "/progs"};
    }

    // Builds a medium with a file under each medium name; the error, or
    // "(no error)".
    std::string BuildError(const std::vector<std::string>& mediumNames, bool images = false)
    {
        std::string manifest = "APPNAME = T\nREGISTRY = A\n";
        for (std::size_t i = 0; i < mediumNames.size(); ++i)
            manifest += "no new/x > F" + std::to_string(i) + " > " + mediumNames[i] + "\n";
        options.images = images;
        return MakersProject::BuildError(manifest);
    }
};

// n long names of one basis take the tails ~1 to ~n: a real short name
// with one of those tails is refused, one with the next tail builds.
TEST_F(TailProject, LongNamesOfOneBasisTakeTheTailsUpToTheirNumber)
{
    const std::vector<std::string> three = {"LONGNAME1.TXT", "LONGNAME2.TXT", "LONGNAME3.TXT"};
    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back("LONGNAMEX" + std::to_string(i) + ".TXT");
    struct Case {
        std::vector<std::string> longNames;
        std::string shortName;
        std::string said; // empty: it builds
    };
    const Case cases[] = {
        {three, "LONGNA~1.TXT", "mtools gives LONGNAME1.TXT the short name LONGNA~1.TXT"},
        {three, "LONGNA~2.TXT", "mtools gives LONGNAME2.TXT the short name LONGNA~2.TXT"},
        {three, "LONGNA~3.TXT", "LONGNA~3.TXT (line 6) and LONGNAME3.TXT (line 5) cannot lie side by side on a FAT disk: mtools gives "
                                "LONGNAME3.TXT the short name LONGNA~3.TXT"},
        {three, "longna~3.txt", "mtools gives LONGNAME3.TXT the short name LONGNA~3.TXT"}, // in any case
        {three, "LONGNA~4.TXT", ""},
        {three, "LONGNA~3.TX", ""},  // another extension
        {three, "LONGNB~3.TXT", ""}, // another basis
        {{"LONGNAME1.TXT", "LONGNAME2.TXT", "LONGNBME3.TXT"}, "LONGNA~3.TXT", ""}, // two of this basis only
        {{"LONGNAME1.TXT", "LONGNAME2.TXT", "SUB\\LONGNAME3.TXT"}, "LONGNA~3.TXT", ""}, // the third in another folder
        {{"SUB\\LONGNAME1.TXT", "SUB\\LONGNAME2.TXT", "SUB\\LONGNAME3.TXT"}, "SUB\\LONGNA~3.TXT", "the short name LONGNA~3.TXT"},
        // Past ~9 the tail takes a digit of the basis.
        {ten, "LONGNA~9.TXT", "mtools gives LONGNAMEX8.TXT the short name LONGNA~9.TXT"},
        {ten, "LONGN~10.TXT", "mtools gives LONGNAMEX9.TXT the short name LONGN~10.TXT"},
        {ten, "LONGN~11.TXT", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names = c.longNames;
        names.push_back(c.shortName);
        const std::string said = BuildError(names);
        if (c.said.empty())
            EXPECT_EQ(said, "(no error)") << c.shortName;
        else
            EXPECT_NE(said.find(c.said), std::string::npos) << c.shortName << "\n gave: " << said;
    }
}

// mcopy agrees at the edge: the three long names and LONGNA~4.TXT go onto
// an image side by side.
TEST_F(TailProject, TheNextTailLiesBesideThemOnAnImage)
{
    EXPECT_EQ(BuildError({"LONGNAME1.TXT", "LONGNAME2.TXT", "LONGNAME3.TXT", "LONGNA~4.TXT"}, true), "(no error)");
    EXPECT_NE(BuildError({"LONGNAME1.TXT", "LONGNAME2.TXT", "LONGNAME3.TXT", "LONGNA~3.TXT"}, true).find("cannot lie side by side"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(root + "/out"));
}

} // namespace
