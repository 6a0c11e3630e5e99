// The manifest reader: what a maker writes, and every error naming its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/update-media/manifest/Manifest.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

const char* const Header = "APPNAME = Title\nREGISTRY = App\n";

// Turns a parse into a string that a table can compare. A manifest that reads well gives "(no
// error)", so a near miss can stand in the same table as the errors. Only a MediaError is caught:
// an exception of another type goes on to the test framework and fails the test.
std::string ErrorOf(const std::string& text)
{
    try {
        // The Manifest is dropped, since what matters here is whether the call throws.
        ParseManifest(text, "m.txt", "base");
    } catch (const MediaError& error) {
        return error.message;
    }
    return "(no error)";
}

TEST(Manifest, ReadsValuesAndFileLines)
{
    const std::string text =
        "\xEF\xBB\xBF# a comment\r\n"
        "appname =  \xEC\x83\x98\xED\x94\x8C Title \r\n" // 샘플 Title
        "\r\n"
        "; another comment\r\n"
        "REGISTRY=SampleApp\r\n"
        "ZelvanRegistry = SampleExpansion\r\n"
        "MODE = expansion\r\n"
        "auto  new/readme.txt\r\n"
        "YES\tnew/main.exe > MAIN.EXE\r\n"
        "no  /abs/voice.dat > SOUND/VOICE.DAT > SND\\VOICE.DAT\r\n"
        "auto new/my file.txt > MY FILE.TXT\r\n";
    const Manifest manifest = ParseManifest(text, "m.txt", "base");

    // The two Korean characters come in as six bytes of UTF-8 and go out as four of code page 949.
    // The blanks around the value are gone, the one inside it stays.
    EXPECT_EQ(manifest.appName.text, "\xBB\xF9\xC7\xC3 Title"); // in code page 949
    EXPECT_EQ(manifest.appName.line, 2);
    EXPECT_EQ(manifest.registry.text, "SampleApp");
    EXPECT_EQ(manifest.zelvanRegistry.text, "SampleExpansion");
    EXPECT_EQ(manifest.mode.text, "expansion");
    // An ASSERT, because the checks below index the vector and would read past its end if a file
    // line were lost.
    ASSERT_EQ(manifest.files.size(), 4u);

    EXPECT_EQ(manifest.files[0].line, 8);
    EXPECT_EQ(manifest.files[0].pack, PackChoice::Auto);
    EXPECT_EQ(manifest.files[0].sourcePath, "base/new/readme.txt");
    EXPECT_EQ(manifest.files[0].installName, "readme.txt"); // the file's own name
    // An empty medium name stands for a line that gave none; nothing is filled in for it here.
    EXPECT_EQ(manifest.files[0].mediumName, "");

    EXPECT_EQ(manifest.files[1].pack, PackChoice::Yes);
    EXPECT_EQ(manifest.files[1].installName, "MAIN.EXE");

    EXPECT_EQ(manifest.files[2].pack, PackChoice::No);
    EXPECT_EQ(manifest.files[2].sourcePath, "/abs/voice.dat"); // absolute paths stay
    // The line wrote SOUND/VOICE.DAT: a slash in an install name becomes a backslash, so later
    // comparisons meet one separator.
    EXPECT_EQ(manifest.files[2].installName, "SOUND\\VOICE.DAT");
    EXPECT_EQ(manifest.files[2].mediumName, "SND\\VOICE.DAT");

    EXPECT_EQ(manifest.files[3].sourcePath, "base/new/my file.txt"); // blanks inside names stay
    // Blanks are cut after the pack word and around '>', not within a name, so a name with a blank
    // needs no quotes.
    EXPECT_EQ(manifest.files[3].installName, "MY FILE.TXT");
}

// The info file has no comments at the end of a line: the engine shows
// (or looks up) the whole value, so what looks like a comment is said.
TEST(Manifest, AValueThatLooksLikeItEndsInACommentIsSaid)
{
    // The warning depends on a blank before the '#' or ';' inside the value. "T #" warns with
    // nothing after the mark, while "C# Tools" and "T;1" have no blank before it. "#1 Title"
    // passes too, since the blank before its '#' belongs to the "APPNAME = " part and not to the
    // value.
    const std::pair<const char*, bool> cases[] = {
        {"T  # my app", true}, {"T ; my app", true},   {"T #", true},
        {"C# Tools", false},   {"T#1", false},         {"T;1", false},       {"#1 Title", false},
    };
    for (const auto& [value, warned] : cases) {
        const Manifest manifest = ParseManifest(std::string("APPNAME = ") + value + "\nREGISTRY = App\n", "m.txt", "");
        EXPECT_EQ(manifest.appName.text, value); // carried whole all the same
        if (warned)
            EXPECT_EQ(manifest.warnings, std::vector<std::string>{std::string("m.txt:1: warning: the value of APPNAME is '") + value +
                                                                  "': a comment must stand on a line of its own, and the info file carries the whole value"});
        else
            EXPECT_TRUE(manifest.warnings.empty()) << value;
    }
    // REGISTRY gets the same check, and the clean APPNAME above it adds no warning of its own.
    EXPECT_EQ(ParseManifest("APPNAME = T\nREGISTRY = App # id\n", "m.txt", "").warnings.size(), 1u);
}

TEST(Manifest, OptionalKeysMayBeLeftOut)
{
    // No test here makes a file x: a line that names a single file is read without the file being
    // there. With an empty base its path stays "x", with no slash put before it.
    const Manifest manifest = ParseManifest(std::string(Header) + "no x > X.DAT\n", "m.txt", "");
    EXPECT_FALSE(manifest.zelvanRegistry.Given());
    EXPECT_FALSE(manifest.mode.Given());
    EXPECT_EQ(manifest.files[0].sourcePath, "x");
}

TEST(Manifest, ErrorsNameTheFileAndLine)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    // Each expected text is a piece of the message. Some limits are crossed by little: 208 bytes
    // for REGISTRY against 207 allowed, 260 for an install name against 259, and "APPNAME=" with
    // 255 bytes makes a line of 263 against 259. The APPNAME2 case shows that an unknown key is
    // told as such even when its value is far too long. Install names clash without regard to
    // case, and the later line is the one blamed. A missing key has no line to name, so those
    // messages carry the file name alone.
    const Case cases[] = {
        {"APPNAM = x\n", "m.txt:1: unknown key 'APPNAM'"},
        {std::string(Header) + "appname = again\n", "m.txt:3: APPNAME is given again (first on line 1)"},
        {std::string(Header) + "MODE =\n", "m.txt:3: MODE has no value"},
        {std::string(Header) + "MODE =   \t\n", "m.txt:3: MODE has no value"},
        {std::string(Header) + "ZELVANREGISTRY = A=B\n", "m.txt:3: the value of ZELVANREGISTRY must not hold '='"},
        {std::string(Header) + "MODE = \xF0\x9F\x98\x80\n", "m.txt:3: the value of MODE is not UTF-8 or holds a character that code page 949 cannot write"},
        {std::string(Header) + "MODE = \xC3\n", "m.txt:3: the value of MODE is not UTF-8"},
        {std::string(Header) + "APPNAME2 = " + std::string(300, 'x') + "\n", "m.txt:3: unknown key"},
        {"APPNAME = " + std::string(255, 'x') + "\n", "m.txt:1: the line APPNAME=... would be longer"},
        {"REGISTRY = " + std::string(208, 'x') + "\n", "m.txt:1: the value of REGISTRY is longer than 207 bytes"},
        {std::string(Header) + "auto\n", "m.txt:3: a file line is"},
        {std::string(Header) + "auto=x\n", "m.txt:3: a file line is"},
        {std::string(Header) + "\n\nmaybe x > Y\n", "m.txt:5: expected 'KEY = VALUE', a file line 'yes|no|auto FILE [> INSTALL-NAME [> MEDIUM-NAME]]' or a read line 'read [disk N]"},
        {std::string(Header) + "auto x > Y > Z > W\n", "m.txt:3: too many '>'"},
        {std::string(Header) + "auto  > Y\n", "m.txt:3: the file line names no FILE"},
        {std::string(Header) + "auto x >  \n", "m.txt:3: the INSTALL-NAME after '>' is empty"},
        {std::string(Header) + "auto x > Y >\n", "m.txt:3: the MEDIUM-NAME after the second '>' is empty"},
        {std::string(Header) + "auto x > C:X.DAT\n", "m.txt:3: the install name 'C:X.DAT' holds ':'"},
        {std::string(Header) + "auto x > A=B\n", "m.txt:3: the install name 'A=B' holds '='"},
        {std::string(Header) + "auto x > \\X.DAT\n", "m.txt:3: the install name '\\X.DAT' must be relative"},
        {std::string(Header) + "auto x > ../X.DAT\n", "m.txt:3: the install name '../X.DAT' has a '.' or '..' part"},
        {std::string(Header) + "auto x > A\\\\X.DAT\n", "has an empty folder part"},
        {std::string(Header) + "auto x > X.DAT.\n", "has a part that ends in a dot or a blank"},
        {std::string(Header) + "auto x > con.txt\n", "m.txt:3: the install name 'con.txt' names a device"},
        {std::string(Header) + "auto x > " + std::string(260, 'x') + "\n", "is longer than 259 bytes"},
        {std::string(Header) + "auto x > A.DAT\nno y > a.dat\n", "m.txt:4: the install name 'a.dat' is given twice (also on line 3)"},
        {std::string(Header) + "auto x > Y2\nno y > y2\\X.DAT\n", "m.txt:4: the install name 'y2\\X.DAT' needs a folder Y2 where line 3 installs a file"},
        {std::string(Header) + "auto x > A\\Y2/X.DAT\nno y > a\\y2\n", "m.txt:4: the install name 'a\\y2' is a file where line 3 needs a folder"},
        {std::string(Header) + "auto x > A.DAT > \xED\x95\x9C.DAT\n", "m.txt:3: the medium name '\xED\x95\x9C.DAT' must be printable ASCII"},
        {std::string(Header) + "auto x > A.DAT > B?.DAT\n", "m.txt:3: the medium name 'B?.DAT' holds '?'"},
        {"REGISTRY = App\nno x > X\n", "m.txt: APPNAME is missing"},
        {"APPNAME = App\n", "m.txt: REGISTRY is missing"},
    };
    // A search rather than a comparison, so an expected text may leave out the position or the
    // advice at the end of a message.
    for (const Case& c : cases)
        EXPECT_NE(ErrorOf(c.text).find(c.expected), std::string::npos) << c.text << "\n gave: " << ErrorOf(c.text);
}

// Every name the engine refuses is refused for what build writes (install
// names, medium names, folders), by the engine's own rule where the
// manifest's says nothing; the near misses pass.
TEST(Manifest, NamesTheEngineRefusesAreRefused)
{
    // The names go straight to NameProblem in the form the reader gives them, already in code page
    // 949 and with backslashes, which is why "A/B" is refused here though a file line may write
    // it. A device is known by the part before the first dot, less its trailing blanks: "NUL .TXT"
    // is refused, but "CON X.TXT" passes. COM and LPT need exactly one digit from 1 to 9, so COM0
    // and COM10 pass.
    const struct {
        std::string name; // code page 949
        bool good;
    } cases[] = {
        {"..\\X", false}, {"A\\..\\B", false}, {".\\X", false}, {"..", false}, {"A\\\\B", false}, {"A\\", false},
        {"\\X", false}, {"/X", false}, {"A/B", false}, {"C:X", false}, {"X:stream", false}, {"NUL", false},
        {"nul.txt", false}, {"NUL .TXT", false}, {"COM1.TXT", false}, {"LPT9", false}, {"CLOCK$", false},
        {"AUX.", false}, {"SOUND\\CON", false}, {". .", false},
        {"\x81:X", false}, {"\x81/CON", false}, // a lead byte before ':' or '/': only the engine's rule sees it
        {"..A", true}, {".A", true}, {"A.B.C", true}, {"NULL", true}, {"NUL2", true}, {"COM0", true}, {"COM10", true},
        {"LPT", true}, {"CONX.TXT", true}, {"XCON", true}, {"CON X.TXT", true}, {"CLOCK", true},
        {"SOUND\\VOICE.DAT", true}, {"MY FILE.TXT", true}, {"\xC7\xD1\xB1\xDB.DAT", true},
    };
    // NameProblem returns the reason for a refusal, and an empty string for a good name.
    for (const auto& c : cases)
        EXPECT_EQ(NameProblem(c.name).empty(), c.good) << c.name << ": " << NameProblem(c.name);
    // The exact text tells which of the two rules answered: had the manifest's own rule seen the
    // ':', the message would say that the name holds ':'.
    EXPECT_EQ(NameProblem("\x81:X"), "could leave its folder or name a device, which the engine refuses");

    // In file lines: the install name, the medium name, a folder line's folder.
    const std::pair<const char*, const char*> refused[] = {
        {"auto x > NUL .TXT\n", "m.txt:3: the install name 'NUL .TXT' names a device"},
        {"auto x > A.DAT > SUB\\COM9\n", "m.txt:3: the medium name 'SUB\\COM9' names a device ('COM9')"},
        {"auto x/ > ..\\UP\n", "m.txt:3: the install folder '..\\UP' has a '.' or '..' part"},
    };
    // The same rules reached through whole file lines, to show that each kind of name is checked
    // and that the message says which kind it was.
    for (const auto& [line, expected] : refused)
        EXPECT_NE(ErrorOf(std::string(Header) + line).find(expected), std::string::npos) << ErrorOf(std::string(Header) + line);
    // One letter or digit away from a device name, both as an install name and as a medium name in
    // a folder.
    for (const char* line : {"auto x > NULL.TXT\n", "auto x > A.DAT > SUB\\COM10\n"})
        EXPECT_NO_THROW(ParseManifest(std::string(Header) + line, "m.txt", "")) << line;
}

// The near misses of a file where another line needs a folder: names that
// only begin like a folder, or are a folder elsewhere, are all right.
TEST(Manifest, AFileBesideAFolderThatOnlyBeginsLikeIt)
{
    // Folder names must be compared part by part from the root. The file Y2 shares its first
    // letters with the folder Y2X, and SUB\Y2 is another folder than Y2, so neither is a clash;
    // nor is the file SUB\Y2X beside the folder SUB\Y2.
    const Manifest manifest = ParseManifest(std::string(Header) + "auto a > Y2\nauto b > Y2X\\A.DAT\nauto c > Y2.DAT\nauto d > "
                                            "SUB\\Y2\\B.DAT\nauto e > SUB\\Y2X\n", "m.txt", "");
    EXPECT_EQ(manifest.files.size(), 5u);
}

TEST(Manifest, ValuesUpToTheirLimits)
{
    // The longest value that is accepted; the error table refuses 208 bytes.
    const std::string registry(207, 'r');
    // 259 less the 8 bytes of "APPNAME=" leaves 251 for the title.
    const std::string title(259 - 8, 't'); // APPNAME= and the value: a whole 259-byte line
    const Manifest manifest = ParseManifest("APPNAME = " + title + "\nREGISTRY = " + registry + "\n", "m.txt", "");
    EXPECT_EQ(manifest.registry.text, registry);
    EXPECT_EQ(manifest.appName.text, title);
}

TEST(Manifest, HoldsAtMost512Files)
{
    std::string text = Header;
    for (int i = 0; i < 512; ++i)
        text += "auto f > F" + std::to_string(i) + ".DAT\n";
    EXPECT_EQ(ParseManifest(text, "m.txt", "").files.size(), 512u);
    text += "auto f > LAST.DAT\n";
    // Compared whole, so the count, the file named, the line and the advice are all pinned.
    EXPECT_EQ(ErrorOf(text), "m.txt:515: the manifest brings 513 files, more than the 512 file lines an info file holds (the 513th, f, is "
                             "on this line): make two updates of at most 512 files each, for the user to run one after the other");
    // Every file beyond counted, in one problem at the 513th.
    for (int i = 0; i < 87; ++i)
        text += "auto g > G" + std::to_string(i) + ".DAT\n";
    EXPECT_EQ(ErrorOf(text).rfind("m.txt:515: the manifest brings 600 files, more than the 512 ", 0), 0u) << ErrorOf(text);
}

TEST(Manifest, AKoreanInstallNameIsKeptInCodePage949)
{
    // 한글.TXT: the second byte of a character may be any letter; nothing
    // may be read into it.
    const Manifest manifest = ParseManifest(std::string(Header) + "auto x > \xED\x95\x9C\xEA\xB8\x80\\\xED\x95\x9C.TXT\n", "m.txt", "");
    // Each character shrinks from three bytes to two, in the folder part and in the file part
    // alike, and the one real backslash still parts them.
    EXPECT_EQ(manifest.files[0].installName, "\xC7\xD1\xB1\xDB\\\xC7\xD1.TXT");
}


// ---- folder lines ------------------------------------------------------------

// A maker's folder of new files, read by lines that name a folder or a
// pattern.
class FolderLines : public ::testing::Test {
protected:
    // Seven files in all, over three folder levels, with names chosen for their order: an
    // upper-case letter, a name that begins like another, and one outside ASCII. The counts in the
    // tests below rest on these seven.
    void SetUp() override
    {
        // Written out of byte order: the entries come sorted all the same.
        for (const char* name : {"new/sub/deep/e.dat", "new/c.txt", "new/ab.dat", "new/sub/d.dat", "new/a.dat", "new/B.DAT",
                                 "new/\xED\x95\x9C.dat" /* 한.dat */})
            Write(name);
        // A folder without files, inside new/: the walk over new/ must pass through it and give no
        // entry for it.
        fs::create_directories(HostPath(scratch.Path() + "/new/emptysub"));
        // A folder line on this one matches nothing, which is an error and not an empty list.
        fs::create_directories(HostPath(scratch.Path() + "/empty"));
    }

    // Makes a file below the scratch folder, with its parent folders. Its bytes are its own name,
    // so files of different names also differ in content.
    void Write(const std::string& name)
    {
        fs::create_directories(HostPath(scratch.Path() + "/" + name).parent_path());
        WriteHostFile(scratch.Path() + "/" + name, name, 1577880000, 0);
    }

    // Parses with the scratch folder as base, so a line such as "auto new/" finds the files of
    // SetUp. A MediaError passes through to the caller, which fails a test that expected the lines
    // to read.
    Manifest Read(const std::string& lines) { return ParseManifest(Header + lines, "m.txt", scratch.Path()); }

    // The counterpart of ErrorOf for lines that need files on disk, with the same "(no error)" for
    // lines that read well.
    std::string Error(const std::string& lines)
    {
        try {
            Read(lines);
        } catch (const MediaError& error) {
            return error.message;
        }
        return "(no error)";
    }

    // Keeps the order of the manifest, so a comparison with a list checks the order of the entries
    // along with their names.
    static std::vector<std::string> InstallNames(const Manifest& manifest)
    {
        std::vector<std::string> names;
        for (const ManifestFile& file : manifest.files)
            names.push_back(file.installName);
        return names;
    }

    // The test framework makes a new fixture object for each test, so the links and bad names that
    // one test writes here are not met by another.
    ScratchFolder scratch;
};

TEST_F(FolderLines, AFolderGivesEveryFileBelowItInByteOrder)
{
    // The line for a single file comes first to show that a folder line's entries go in at the
    // place of their line, after those of earlier lines.
    const Manifest manifest = Read("auto x.dat > FIRST.DAT\nyes new/ > DATA\\\n");
    ASSERT_EQ(manifest.files.size(), 8u);
    // Byte order, not the order of a dictionary: 'B' (0x42) comes before 'a' (0x61), "a.dat"
    // before "ab.dat" because '.' is less than 'b', and "d.dat" before "deep" for the same reason.
    // The Korean name begins with a byte above ASCII and comes last.
    EXPECT_EQ(InstallNames(manifest),
              (std::vector<std::string>{"FIRST.DAT", "DATA\\B.DAT", "DATA\\a.dat", "DATA\\ab.dat", "DATA\\c.txt", "DATA\\sub\\d.dat",
                                        "DATA\\sub\\deep\\e.dat", "DATA\\\xC7\xD1.dat"})); // in code page 949
    EXPECT_FALSE(manifest.files[0].FromFolderLine());
    // One entry carries its path in several forms: lineFile as the line wrote it, belowFolder for
    // the part the walk found, writtenPath for both joined, as the messages name it, and
    // sourcePath with the base in front. These keep their slashes; the install name has
    // backslashes.
    const ManifestFile& deep = manifest.files[6];
    EXPECT_TRUE(deep.FromFolderLine());
    EXPECT_EQ(deep.line, 4);
    EXPECT_EQ(deep.pack, PackChoice::Yes);
    EXPECT_EQ(deep.lineFile, "new/");
    EXPECT_EQ(deep.belowFolder, "sub/deep/e.dat");
    EXPECT_EQ(deep.writtenPath, "new/sub/deep/e.dat");
    EXPECT_EQ(deep.sourcePath, scratch.Path() + "/new/sub/deep/e.dat");
    EXPECT_EQ(deep.mediumName, "");
}

TEST_F(FolderLines, TheInstallFolderWithOrWithoutItsSlash)
{
    // The pattern new/c* matches c.txt alone, so each case shows how one install folder is joined
    // to one name. A final slash of either kind adds no second separator, and with no folder given
    // the name stands alone.
    const std::pair<const char*, const char*> cases[] = {
        {"", "c.txt"},                      // the install folder itself
        {" > DATA", "DATA\\c.txt"},          {" > DATA\\", "DATA\\c.txt"},
        {" > DATA/", "DATA\\c.txt"},         {" > A/B\\", "A\\B\\c.txt"},
        {" > \xED\x95\x9C", "\xC7\xD1\\c.txt"},
    };
    for (const auto& [install, first] : cases) {
        const Manifest manifest = Read(std::string("auto new/c* ") + install + "\n");
        ASSERT_EQ(manifest.files.size(), 1u) << install;
        EXPECT_EQ(manifest.files[0].installName, first) << install;
    }
}

TEST_F(FolderLines, APatternMatchesTheFilesOfItsOneFolder)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"new/*.dat", {"B.DAT", "a.dat", "ab.dat", "\xED\x95\x9C.dat"}}, // letters in any case; not sub/d.dat
        {"new/?.dat", {"B.DAT", "a.dat", "\xED\x95\x9C.dat"}},          // '?' is one character, 한 too
        {"new/??.dat", {"ab.dat"}},
        {"new/a*", {"a.dat", "ab.dat"}},
        {"new/*b*", {"B.DAT", "ab.dat"}},
        {"new/*", {"B.DAT", "a.dat", "ab.dat", "c.txt", "\xED\x95\x9C.dat"}}, // no folder
        {"new/*.t?t", {"c.txt"}},
        {"new/sub/*", {"d.dat"}},
        {"new/sub/", {"d.dat", "deep/e.dat"}},
    };
    for (const auto& [file, below] : cases) {
        std::vector<std::string> got;
        for (const ManifestFile& entry : Read(std::string("auto ") + file + "\n").files) {
            got.push_back(entry.belowFolder);
            EXPECT_EQ(entry.writtenPath, fs::path(file).parent_path().string() + "/" + entry.belowFolder) << file;
        }
        EXPECT_EQ(got, below) << file;
    }
    // Near misses that match nothing.
    for (const char* file : {"new/*.da", "new/?.dat?", "new/???.dat", "new/*.zip", "new/sub*", "new/emptysub/", "empty/"})
        EXPECT_EQ(Error(std::string("auto ") + file + "\n"), std::string("m.txt:3: ") + file + " matches no file") << file;
}

TEST_F(FolderLines, LinksToFilesAreFilesAndLinksToFoldersAreNeither)
{
    fs::create_directories(HostPath(scratch.Path() + "/links"));
    fs::create_directory_symlink(HostPath(scratch.Path() + "/new/sub"), HostPath(scratch.Path() + "/links/sublink"));
    fs::create_symlink(HostPath(scratch.Path() + "/new/c.txt"), HostPath(scratch.Path() + "/links/c.lnk"));
    Write("links/own.dat");
    // Declared outside the loop and cleared at the start of each turn, so the second form of the
    // line is not compared with the names of the first.
    std::vector<std::string> got;
    for (const char* file : {"links/", "links/*"}) {
        got.clear();
        for (const ManifestFile& entry : Read(std::string("auto ") + file + " > L\n").files)
            got.push_back(entry.belowFolder);
        EXPECT_EQ(got, (std::vector<std::string>{"c.lnk", "own.dat"})) << file;
    }
    // The link is the file it leads to: matched once only.
    EXPECT_EQ(Error("auto new/c.txt\nauto links/ > L\n"),
              "m.txt:4: links/c.lnk: the same file as new/c.txt on line 3: a file is matched once");
}

// Two hard links are two names of their own, as on Windows: two install names.
TEST_F(FolderLines, TwoHardLinksAreTwoFiles)
{
    Write("hard/a.dat");
    // Both names lead to the same data on disk, so a test of sameness by the file's identity alone
    // would wrongly refuse b.dat as a second match of a.dat.
    fs::create_hard_link(HostPath(scratch.Path() + "/hard/a.dat"), HostPath(scratch.Path() + "/hard/b.dat"));
    std::vector<std::string> got;
    for (const ManifestFile& entry : Read("auto hard/ > H\n").files)
        got.push_back(entry.installName);
    EXPECT_EQ(got, (std::vector<std::string>{"H\\a.dat", "H\\b.dat"}));
    // The same again across two lines: a.dat is taken by a line of its own, and a pattern then
    // brings in its other name.
    got.clear();
    for (const ManifestFile& entry : Read("auto hard/a.dat > A.DAT\nauto hard/b* > H\n").files)
        got.push_back(entry.installName);
    EXPECT_EQ(got, (std::vector<std::string>{"A.DAT", "H\\b.dat"}));
    // The same name twice is still the same file.
    EXPECT_EQ(Error("auto hard/a.dat > A.DAT\nauto hard/ > H\n"), "m.txt:4: hard/a.dat: the same file as hard/a.dat on line 3: a file is matched once");
}

TEST_F(FolderLines, ErrorsNameTheLineAndTheFile)
{
    // Each of the bad folders holds a single file with a single fault, so its message cannot come
    // from another name.
    Write("bad/con.txt");
    Write("bad2/x=y.dat");
    Write("bad3/end.");
    Write("bad4/\xF0\x9F\x98\x80.dat"); // an emoji
    Write("near/cons.txt");             // near misses of the bad names
    Write("near/x.y.dat");
    Write("near/end.x");
    Write("near/a b.dat");
    struct Case {
        std::string lines;
        std::string expected;
    };
    const Case cases[] = {
        {"auto new/ > DATA > X.DAT\n", "m.txt:3: a folder line takes no MEDIUM-NAME"},
        {"auto new/*.dat > A > \n", "m.txt:3: a folder line takes no MEDIUM-NAME"},
        {"auto new/ > \\\n", "m.txt:3: the INSTALL-NAME of a folder line names a folder"},
        {"auto new/ > \n", "m.txt:3: the INSTALL-NAME after '>' is empty"},
        {"auto new/ > A:B\n", "m.txt:3: the install folder 'A:B' holds ':'"},
        {"auto new/ > ..\n", "m.txt:3: the install folder '..' has a '.' or '..' part"},
        {"auto none/\n", "/none: no such folder"},
        {"auto none/*.dat\n", "none: no such folder"},
        {"auto n*/*.dat\n", "/n*/*.dat: only the last part of a FILE may hold '*' or '?'"},
        {"auto new/c.txt/\n", "/new/c.txt: no such folder"},
        {"auto bad/\n", "m.txt:3: bad/con.txt: the install name 'con.txt' names a device"},
        {"auto bad2/ > B\n", "m.txt:3: bad2/x=y.dat: the install name 'B\\x=y.dat' holds '='"},
        {"auto bad3/*\n", "m.txt:3: bad3/end.: the install name 'end.' has a part that ends in a dot"},
        {"auto bad4/*.dat\n", "m.txt:3: bad4/\xF0\x9F\x98\x80.dat: the install name '\xF0\x9F\x98\x80.dat' is not UTF-8 or holds a character"},
        // Matched twice: by two folder lines, a folder line and a line of its own, either way round.
        {"auto new/*.dat > A\nauto new/ > B\n", "m.txt:4: new/B.DAT: the same file as new/B.DAT on line 3: a file is matched once"},
        {"auto new/c.txt > C.TXT\n\nauto new/ > B\n", "m.txt:5: new/c.txt: the same file as new/c.txt on line 3"},
        {"auto new/ > B\nno new/sub/../c.txt > C.TXT\n", "m.txt:4: the same file as new/c.txt on line 3"},
        // The same install name, or a file where a folder is needed, by a folder line.
        {"auto new/*.dat > D\nauto new/c.txt > d\\A.DAT\n", "m.txt:4: the install name 'd\\A.DAT' is given twice (also on line 3, new/a.dat)"},
        {"auto x > SUB\nauto new/ \n", "m.txt:4: new/sub/d.dat: the install name 'sub\\d.dat' needs a folder SUB where line 3 installs a file"},
        {"auto new/sub/ > X\nauto new/c.txt > x\\deep\n", "m.txt:4: the install name 'x\\deep' is a file where line 3, new/sub/deep/e.dat needs a folder"},
    };
    for (const Case& c : cases)
        EXPECT_NE(Error(c.lines).find(c.expected), std::string::npos) << c.lines << "\n gave: " << Error(c.lines);
    // The near misses read, and two lines of their own may still install one file twice.
    EXPECT_EQ(Read("auto near/\n").files.size(), 4u);
    // Two entries for c.txt and four files that match *.dat make six. The rule of one match per
    // file applies once a folder line is one of the two, and here the pattern leaves c.txt alone.
    EXPECT_EQ(Read("auto new/c.txt > C1.TXT\nauto new/c.txt > C2.TXT\nauto new/*.dat\n").files.size(), 6u);
}

TEST_F(FolderLines, The512FilesCountEveryFileTheLinesGive)
{
    // Names from 1000 to 1511, all of four digits, so byte order is also number order and the last
    // file of the folder is 1511.
    for (int i = 0; i < 512; ++i)
        Write("many/" + std::to_string(1000 + i));
    Write("one/x");
    Write("one/y");
    struct Case {
        const char* lines;
        std::size_t files;  // 0: refused
        const char* said;   // when refused
    };
    const Case cases[] = {
        {"auto many/\n", 512, nullptr},
        {"auto one/x\nauto many/\n", 0, "m.txt:4: the manifest brings 513 files, more than the 512 file lines an info file holds (the 513th, many/1511,"},
        {"auto many/\nauto one/x\n", 0, "m.txt:4: the manifest brings 513 files, more than the 512 file lines an info file holds (the 513th, one/x,"},
        {"auto many/1*\nauto one/*\n", 0, "m.txt:4: the manifest brings 514 files, more than the 512 file lines an info file holds (the 513th, one/x,"},
        {"auto one/*\nauto many/100? > M\n", 12, nullptr},
    };
    for (const Case& c : cases) {
        const std::string error = Error(c.lines);
        // The member said is null for the cases that read, so it may be used in the other branch
        // alone.
        if (c.files > 0)
            EXPECT_EQ(Read(c.lines).files.size(), c.files) << c.lines;
        else
            EXPECT_EQ(error.rfind(c.said, 0), 0u) << c.lines << "\n gave: " << error;
    }
    // No character classes: '[' is a character like another.
    EXPECT_EQ(Error("auto one/x\nauto many/1[0-4]*\n"), "m.txt:4: many/1[0-4]* matches no file");
    EXPECT_EQ(Error("auto one/x\nauto many/\n"), "m.txt:4: the manifest brings 513 files, more than the 512 file lines an info file holds "
                                                 "(the 513th, many/1511, is on this line): make two updates of at most 512 files each, for "
                                                 "the user to run one after the other");
}

TEST_F(FolderLines, EachBadFileOfAFolderLineIsToldAndEveryFileCounted)
{
    // Bad names first in byte order, then the good files.
    Write("bad/con.txt");
    Write("bad/x=y.dat");
    Write("bad/ok.txt");
    // Both problems come in one message, a line for each, so a maker can mend a folder in one go.
    // The good ok.txt, which lies between the two in byte order, adds nothing.
    EXPECT_EQ(Error("auto bad/\n"), "m.txt:3: bad/con.txt: the install name 'con.txt' names a device ('con.txt')\n"
                                    "m.txt:3: bad/x=y.dat: the install name 'x=y.dat' holds '=', which a file name cannot hold or the "
                                    "info file would misread");
    // One bad name among 513 files: the count is told too, whole.
    Write("over/a=b.txt");
    // With a=b.txt these make 513 files. The bad name counts as well and sorts first, which makes
    // f1511 the 513th.
    for (int i = 0; i < 512; ++i)
        Write("over/f" + std::to_string(1000 + i));
    const std::string error = Error("auto over/\n");
    EXPECT_EQ(error.rfind("m.txt:3: over/a=b.txt: the install name 'a=b.txt' holds '='", 0), 0u) << error;
    // The leading line break shows that the count follows the bad name as a problem of its own, on
    // the next line of the same message.
    EXPECT_NE(error.find("\nm.txt:3: the manifest brings 513 files, more than the 512 file lines an info file holds (the 513th, "
                         "over/f1511, is on this line)"),
              std::string::npos)
        << error;
}

} // namespace

namespace {

TEST(ManifestReadLines, NameAFileForTheUserToReadOnItsDisk)
{
    const Manifest manifest = ParseManifest(std::string(Header) +
                                                "read README.TXT\n"
                                                "auto new/main.exe > MAIN.EXE\n"
                                                "READ Disk 2 docs/install.txt > INSTALL.TXT\n"
                                                "read disk 9999 /abs/notes.txt\n"
                                                "read disk\n"             // no number: a file named disk
                                                "read disk 12a.txt\n"     // no number either
                                                "read diskette.txt\n"
                                                "read docs/my notes.txt\n",
                                            "m.txt", "base");
    ASSERT_EQ(manifest.files.size(), 1u); // the read lines are not file lines
    struct Expected {
        int line;
        int disk;
        const char* sourcePath;
        const char* mediumName;
    };
    // Without a name after '>' the medium name is the last part of FILE, its folders dropped:
    // docs/my notes.txt becomes "my notes.txt".
    const Expected expected[] = {
        {3, 1, "base/README.TXT", "README.TXT"},
        {5, 2, "base/docs/install.txt", "INSTALL.TXT"},
        {6, 9999, "/abs/notes.txt", "notes.txt"},
        {7, 1, "base/disk", "disk"},
        {8, 1, "base/disk 12a.txt", "disk 12a.txt"},
        {9, 1, "base/diskette.txt", "diskette.txt"},
        {10, 1, "base/docs/my notes.txt", "my notes.txt"},
    };
    // Stops the test if the counts differ, since the loop reads both lists with the same index.
    ASSERT_EQ(manifest.readFiles.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const ManifestReadFile& file = manifest.readFiles[i];
        EXPECT_EQ(file.line, expected[i].line);
        EXPECT_EQ(file.disk, expected[i].disk) << file.line;
        EXPECT_EQ(file.sourcePath, expected[i].sourcePath);
        EXPECT_EQ(file.mediumName, expected[i].mediumName);
    }
}

TEST(ManifestReadLines, ErrorsAndTheirNearMisses)
{
    // 251 characters and ".TXT" make 255, the longest name that passes; the case with one more 'n'
    // makes 256.
    const std::string longest(251, 'n');
    // Near misses stand beside the errors they resemble: disk 1 next to 0 and 10000, CONS next to
    // CON. "read disk 2" has a number and so lacks a FILE, and "read docs/" ends in a slash, which
    // leaves an empty last part as the medium name.
    const std::pair<std::string, std::string> cases[] = {
        {"read\n", "m.txt:3: a read line is 'read [disk N] FILE [> MEDIUM-NAME]'"},
        {"read=x\n", "m.txt:3: a read line is 'read [disk N] FILE [> MEDIUM-NAME]'"},
        {"read disk 0 a.txt\n", "m.txt:3: the disk of a read line is a number from 1 to 9999, not 0"},
        {"read disk 1 a.txt\n", "(no error)"},
        {"read disk 10000 a.txt\n", "m.txt:3: the disk of a read line is a number from 1 to 9999, not 10000"},
        {"read disk 2\n", "m.txt:3: the read line names no FILE"},
        {"read disk 2 > A.TXT\n", "m.txt:3: the read line names no FILE"},
        {"read a.txt >\n", "m.txt:3: the MEDIUM-NAME after '>' is empty"},
        {"read a.txt > A.TXT > B.TXT\n", "m.txt:3: too many '>': a read line is 'read [disk N] FILE [> MEDIUM-NAME]'"},
        {"read a.txt > DOCS\\A.TXT\n", "m.txt:3: the medium name 'DOCS\\A.TXT' of a file to read must have no folder part: it lies in the disk's root"},
        {"read a.txt > DOCS/A.TXT\n", "m.txt:3: the medium name 'DOCS/A.TXT' of a file to read must have no folder part: it lies in the disk's root"},
        {"read a.txt > \xED\x95\x9C.TXT\n", "m.txt:3: the medium name '\xED\x95\x9C.TXT' must be printable ASCII"},
        {"read \xED\x95\x9C.txt\n", "m.txt:3: the medium name '\xED\x95\x9C.txt' must be printable ASCII: give it one after '>'"},
        {"read a.txt > A\tB.TXT\n", "m.txt:3: the medium name 'A\tB.TXT' must be printable ASCII"},
        {"read a.txt > A?.TXT\n", "m.txt:3: the medium name 'A?.TXT' holds '?', which a file name cannot hold or the info file would misread"},
        {"read a.txt > CON.TXT\n", "m.txt:3: the medium name 'CON.TXT' names a device ('CON.TXT')"},
        {"read a.txt > CONS.TXT\n", "(no error)"},
        {"read a.txt > A.TXT.\n", "m.txt:3: the medium name 'A.TXT.' has a part that ends in a dot or a blank"},
        {"read docs/\n", "m.txt:3: the medium name '' is empty: give it one after '>'"},
        {"read a.txt > " + longest + ".TXT\n", "(no error)"},
        {"read a.txt > " + longest + "n.TXT\n",
         "m.txt:3: the medium name '" + longest + "n.TXT' is longer than the 255 characters of a FAT long name"},
    };
    // Unlike the file line tables, this one compares the whole message, so a second problem or
    // another ending would fail the case.
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(ErrorOf(Header + line), expected) << line;
}

} // namespace
