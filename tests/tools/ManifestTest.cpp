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
