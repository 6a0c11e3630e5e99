// The manifest reader: what a maker writes, and every error naming its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/update-media/manifest/Manifest.h"
#include "tools/update-media/base/MediaError.h"

namespace {

const char* const Header = "APPNAME = Title\nREGISTRY = App\n";

std::string ErrorOf(const std::string& text)
{
    try {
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

    EXPECT_EQ(manifest.appName.text, "\xBB\xF9\xC7\xC3 Title"); // in code page 949
    EXPECT_EQ(manifest.appName.line, 2);
    EXPECT_EQ(manifest.registry.text, "SampleApp");
    EXPECT_EQ(manifest.zelvanRegistry.text, "SampleExpansion");
    EXPECT_EQ(manifest.mode.text, "expansion");
    ASSERT_EQ(manifest.files.size(), 4u);

    EXPECT_EQ(manifest.files[0].line, 8);
    EXPECT_EQ(manifest.files[0].pack, PackChoice::Auto);
    EXPECT_EQ(manifest.files[0].sourcePath, "base/new/readme.txt");
    EXPECT_EQ(manifest.files[0].installName, "readme.txt"); // the file's own name
    EXPECT_EQ(manifest.files[0].mediumName, "");

    EXPECT_EQ(manifest.files[1].pack, PackChoice::Yes);
    EXPECT_EQ(manifest.files[1].installName, "MAIN.EXE");

    EXPECT_EQ(manifest.files[2].pack, PackChoice::No);
    EXPECT_EQ(manifest.files[2].sourcePath, "/abs/voice.dat"); // absolute paths stay
    EXPECT_EQ(manifest.files[2].installName, "SOUND\\VOICE.DAT");
    EXPECT_EQ(manifest.files[2].mediumName, "SND\\VOICE.DAT");

    EXPECT_EQ(manifest.files[3].sourcePath, "base/new/my file.txt"); // blanks inside names stay
    EXPECT_EQ(manifest.files[3].installName, "MY FILE.TXT");
}

// The info file has no comments at the end of a line: the engine shows
// (or looks up) the whole value, so what looks like a comment is said.
TEST(Manifest, AValueThatLooksLikeItEndsInACommentIsSaid)
{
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
    EXPECT_EQ(ParseManifest("APPNAME = T\nREGISTRY = App # id\n", "m.txt", "").warnings.size(), 1u);
}

TEST(Manifest, OptionalKeysMayBeLeftOut)
{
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
        {std::string(Header) + "\n\nmaybe x > Y\n", "m.txt:5: expected 'KEY = VALUE' or a file line"},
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
    for (const Case& c : cases)
        EXPECT_NE(ErrorOf(c.text).find(c.expected), std::string::npos) << c.text << "\n gave: " << ErrorOf(c.text);
}

// The near misses of a file where another line needs a folder: names that
// only begin like a folder, or are a folder elsewhere, are all right.
TEST(Manifest, AFileBesideAFolderThatOnlyBeginsLikeIt)
{
    const Manifest manifest = ParseManifest(std::string(Header) + "auto a > Y2\nauto b > Y2X\\A.DAT\nauto c > Y2.DAT\nauto d > "
                                            "SUB\\Y2\\B.DAT\nauto e > SUB\\Y2X\n", "m.txt", "");
    EXPECT_EQ(manifest.files.size(), 5u);
}

TEST(Manifest, ValuesUpToTheirLimits)
{
    const std::string registry(207, 'r');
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
    EXPECT_EQ(ErrorOf(text), "m.txt:515: more than 512 files: the info file holds at most 512 file lines");
}

TEST(Manifest, AKoreanInstallNameIsKeptInCodePage949)
{
    // 한글.TXT: the second byte of a character may be any letter; nothing
    // may be read into it.
    const Manifest manifest = ParseManifest(std::string(Header) + "auto x > \xED\x95\x9C\xEA\xB8\x80\\\xED\x95\x9C.TXT\n", "m.txt", "");
    EXPECT_EQ(manifest.files[0].installName, "\xC7\xD1\xB1\xDB\\\xC7\xD1.TXT");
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
    const Expected expected[] = {
        {3, 1, "base/README.TXT", "README.TXT"},
        {5, 2, "base/docs/install.txt", "INSTALL.TXT"},
        {6, 9999, "/abs/notes.txt", "notes.txt"},
        {7, 1, "base/disk", "disk"},
        {8, 1, "base/disk 12a.txt", "disk 12a.txt"},
        {9, 1, "base/diskette.txt", "diskette.txt"},
        {10, 1, "base/docs/my notes.txt", "my notes.txt"},
    };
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
    const std::string longest(251, 'n');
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
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(ErrorOf(Header + line), expected) << line;
}

} // namespace
