// update-media check, run as the built program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/support/ToolRun.h"

namespace {

// The built program; output holds its standard output only.
ToolRun RunQuiet(const std::vector<std::string>& args)
{
    // The redirection drops the error stream, so an output of "" means that nothing reached
    // standard output, whatever the tool reported elsewhere.
    return RunTool(args, "", " 2>/dev/null");
}

// The JSON text without the white space between its tokens.
std::string Compact(const std::string& json)
{
    // One pass that tracks whether it is inside a string. Outside, white space is dropped; inside,
    // every byte is kept, so {"a b": 1} becomes {"a b":1} and a wrong space within a name still
    // fails the comparison.
    std::string out;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            out += c;
            // An escape is copied as a pair. Otherwise the quote in \" would seem to end the
            // string, and the second backslash of "A:\\" would seem to escape the closing quote.
            // The bound keeps a lone backslash at the very end from reading past the text.
            if (c == '\\' && i + 1 < json.size())
                out += json[++i];
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            out += c;
        }
    }
    return out;
}

// Googletest builds a fresh fixture for each test, so no medium carries over between tests. Within
// a test, each call of Medium replaces the info file in the same folder, so a run must be finished
// before the next call.
class Check : public ::testing::Test {
protected:
    // The info file's bytes as the medium holds them (code page 949).
    std::string Medium(const std::string& infoFile)
    {
        const std::string directory = folder.Root() + "/media";
        std::filesystem::create_directories(directory);
        // The name may belong to a folder left by an earlier case, which a stream could not open
        // for writing; remove_all clears a file or a folder and accepts that there is none.
        std::filesystem::remove_all(directory + "/Corvell.fix");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the tool starts. Binary mode keeps the bytes as given.
        std::ofstream(directory + "/Corvell.fix", std::ios::binary) << infoFile;
        return directory;
    }

    TestFolder folder;
};

TEST_F(Check, PrintsTheWorkedExampleAsJson)
{
    // The lines cover the forms an entry can take. Blanks round ':' and '>' are dropped; without
    // '>' the destName is empty and the install path uses the source name. For "1+2:DATA.PA_" the
    // disk number goes in before the underscore, giving A:\DATA.PA1_ on the medium and DATA.PA1 in
    // the temporary folder, joined as DATA.PAK.
    const ToolRun run = RunQuiet({"check", "--json", Medium("; sample update\n"
                                                       "APPNAME=Sample Title\n"
                                                       "REGISTRY=SampleApp\n"
                                                       "ZELVANREGISTRY=SampleExpansion\n"
                                                       "MODE=NORMAL\n"
                                                       "1:README.TXT\n"
                                                       "1 : MAIN.EX_ > MAIN.EXE\n"
                                                       "1+2:DATA.PA_>DATA.PAK\n"
                                                       "2:SOUND\\VOICE.DAT\n")});
    EXPECT_EQ(0, run.status);
    const char* expected = R"({
        "appName": "Sample Title", "registryName": "SampleApp", "zelvanRegistryName": "SampleExpansion",
        "modeFlag": 0,
        "entries": [
          {"disks": [1], "sourceName": "README.TXT", "destName": "",
           "sourcePath": "A:\\README.TXT", "destPath": "C:\\App\\README.TXT"},
          {"disks": [1], "sourceName": "MAIN.EX_", "destName": "MAIN.EXE",
           "sourcePath": "A:\\MAIN.EX_", "destPath": "C:\\App\\MAIN.EXE"},
          {"disks": [1, 2], "sourceName": "DATA.PA_", "destName": "DATA.PAK",
           "parts": [{"mediumPath": "A:\\DATA.PA1_", "tempPath": "C:\\TEMP\\DATA.PA1"},
                     {"mediumPath": "A:\\DATA.PA2_", "tempPath": "C:\\TEMP\\DATA.PA2"}],
           "joinedPath": "C:\\App\\DATA.PAK"},
          {"disks": [2], "sourceName": "SOUND\\VOICE.DAT", "destName": "",
           "sourcePath": "A:\\SOUND\\VOICE.DAT", "destPath": "C:\\App\\SOUND\\VOICE.DAT"}
        ]})";
    EXPECT_EQ(Compact(expected), Compact(run.output));
    // Compact removes line breaks, so the layout has to be checked on the raw output.
    EXPECT_EQ('\n', run.output.back());
    EXPECT_EQ(1, std::count(run.output.begin(), run.output.end(), '\n')); // one object, one line
}

// Arguments and output are UTF-8 while the info file is not, so both ways into the same JSON are
// covered. The temporary folder is given with a closing backslash and the others without; either
// way one separator joins folder and name. "A\x80" "B" is split because B is a hex digit and would
// be read as part of the escape.
TEST_F(Check, UsesTheChosenDirectoriesAndPrintsUtf8)
{
    // Korean in code page 949 (as the sources are compiled), and bytes that
    // are no character of it: 0x80 and 0xFF never start one, 0xB0 at the end is cut.
    const ToolRun run = RunQuiet({"check", "--json", "--source-dir", "D:\\UPDATE", "--install-dir",
                              u8"C:\\게임\\Sample", "--temp-dir", "C:\\WINDOWS\\TEMP\\",
                              Medium("APPNAME=한글 제목\nREGISTRY=A\x80" "B\xFF\nZELVANREGISTRY=X\xB0\n"
                                     "MODE=expansion\n1+2:DATA.PA_>자료.PAK\n")});
    EXPECT_EQ(0, run.status);
    // "~" stands for U+FFFD.
    std::string expected = Compact(u8R"({"appName": "한글 제목", "registryName": "A~B~",
        "zelvanRegistryName": "X~", "modeFlag": 1,
        "entries": [{"disks": [1, 2], "sourceName": "DATA.PA_", "destName": "자료.PAK",
          "parts": [{"mediumPath": "D:\\UPDATE\\DATA.PA1_", "tempPath": "C:\\WINDOWS\\TEMP\\DATA.PA1"},
                    {"mediumPath": "D:\\UPDATE\\DATA.PA2_", "tempPath": "C:\\WINDOWS\\TEMP\\DATA.PA2"}],
          "joinedPath": "C:\\게임\\Sample\\자료.PAK"}]})");
    // This runs until no '~' is left, so the expected text can't use that character for itself.
    // The three bytes are U+FFFD in UTF-8.
    for (std::size_t at; (at = expected.find('~')) != std::string::npos;)
        expected.replace(at, 1, "\xEF\xBF\xBD");
    EXPECT_EQ(expected, Compact(run.output));
}

TEST_F(Check, ReportsTheEngineErrorAsJson)
{
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::string infoFile; // "(a folder)": Corvell.fix is a folder, so the engine cannot open it
        // Null where the message would repeat the very long path; then only the start of the
        // output is compared.
        const char* expected;
    } cases[] = {
        {"an unknown key", {}, "APPNAME=T\nVERSION=2\n", u8R"({"error": "정보 파일이 이상합니다.", "line": 2})"},
        {"a bad disk number", {}, "1:A\nA.TXT\n", u8R"({"error": "부정한 디스크 번호입니다.", "line": 2})"},
        {"an info file that cannot be read", {}, "(a folder)", u8R"({"error": "'A:\\Corvell.fix' 파일을 열 수 없습니다."})"},
        {"a path that does not fit", {"--install-dir", "C:\\" + std::string(300, 'x')}, "1:A\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string directory = Medium(c.infoFile);
        if (c.infoFile == "(a folder)") {
            // Medium has just written a plain file of this name, which must go before a folder can
            // take its place.
            std::filesystem::remove(directory + "/Corvell.fix");
            std::filesystem::create_directory(directory + "/Corvell.fix");
        }
        std::vector<std::string> args = {"check", "--json"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(directory);
        const ToolRun run = RunQuiet(args);
        EXPECT_EQ(1, run.status);
        // With a start position of 0, rfind can match only at the beginning, so this tests for a
        // prefix. The four backslashes in the source are two in the JSON, which stand for one in
        // the path.
        if (c.expected)
            EXPECT_EQ(Compact(c.expected), Compact(run.output));
        else
            EXPECT_EQ(0u, run.output.rfind("{\"error\": \"'C:\\\\xxx", 0)) << run.output;

        // Index 1 is "--json" in every case, since the options are inserted after it.
        args.erase(args.begin() + 1); // without --json: the message goes to the error stream
        const ToolRun plain = RunQuiet(args);
        EXPECT_EQ(1, plain.status);
        EXPECT_EQ("", plain.output);
    }
}

TEST_F(Check, NamesEveryLineWhoseNameTheEngineRefuses)
{
    const ToolRun run = RunQuiet({"check", "--json", Medium("APPNAME=T\n1:A\n1:A>..\\X\n1:A>B\n1:NUL>B\n1+1:A/../B>C\n")});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(Compact(u8R"json({"error": "'..\\X' 파일 이름이 부정합니다.", "line": 3, "refusedNames": [
        {"line": 3, "name": "..\\X", "medium": false, "error": "'..\\X' 파일 이름이 부정합니다.", "why": "the install name has a '.' or '..' part"},
        {"line": 5, "name": "NUL", "medium": true, "error": "'NUL' 파일 이름이 부정합니다.", "why": "the medium name names a device ('NUL')"},
        {"line": 6, "name": "A/../B", "medium": true, "error": "'A/../B' 파일 이름이 부정합니다.",
         "why": "the medium name holds '/', which Windows reads as a folder separator"}]})json"),
              Compact(run.output));
    // Same medium again, as no call of Medium came between: the plain form fails with the same
    // status.
    EXPECT_EQ(1, RunQuiet({"check", folder.Root() + "/media"}).status);

    // Near misses: names in their folders.
    for (const char* line : {"1:NULL>COM0", "1:..A>A..", "1:CONX.TXT>XCON", "1:COM10>LPT", "1:SOUND\\VOICE.DAT", "1:.A>A.B.C"}) {
        // A device name counts only when it matches exactly, so NULL, COM0, COM10, LPT, CONX and
        // XCON pass. Dots are refused only as a whole part, so ..A and .A pass, and a backslash
        // may separate folders.
        SCOPED_TRACE(line);
        const ToolRun good = RunQuiet({"check", "--json", Medium(std::string("APPNAME=T\n") + line + "\n")});
        EXPECT_EQ(0, good.status) << good.output;
        EXPECT_EQ(std::string::npos, good.output.find("\"error\"")) << good.output;
    }
}

TEST_F(Check, PlainTextNamesThePaths)
{
    const ToolRun run = RunQuiet({"check", Medium("APPNAME=Sample Title\n1+2:DATA.PA_>DATA.PAK\n")});
    EXPECT_EQ(0, run.status);
    for (const char* text : {"Sample Title", "A:\\DATA.PA2_", "C:\\TEMP\\DATA.PA2", "C:\\App\\DATA.PAK"})
        EXPECT_NE(std::string::npos, run.output.find(text)) << text;
}

TEST_F(Check, ReadsTheDiskThatHoldsTheInfoFileOfASetsFolder)
{
    // As build makes a set: disk folders below the folder given; disk 1
    // need not be the one that holds the info file.
    const std::string set = folder.Root() + "/set";
    std::filesystem::create_directories(set + "/disk1");
    std::filesystem::create_directories(set + "/disk2");
    std::ofstream(set + "/disk2/Corvell.fix", std::ios::binary) << "APPNAME=Sample Title\n1:A.DAT\n";
    // A plain file beside the disk folders must not upset the search.
    std::ofstream(set + "/note.txt") << "not a disk";
    const ToolRun run = RunQuiet({"check", set});
    EXPECT_EQ(0, run.status);
    // Only disk2 holds this title, so finding it shows that the search went past the empty disk1.
    EXPECT_NE(std::string::npos, run.output.find("Sample Title"));

    // A folder with neither: the message says what it looked for, not the engine's A:\Corvell.fix.
    const ToolRun none = RunQuiet({"check", "--json", set + "/disk1"});
    // A folder without an info file is a failed check, status 1, not a usage error, status 2.
    EXPECT_EQ(1, none.status);
    EXPECT_NE(std::string::npos, none.output.find("disk1: holds no Corvell.fix: give the folder of disk 1")) << none.output;
}

TEST_F(Check, UsageErrorsExitWithTwo)
{
    // The medium is valid, so only the arguments can make these runs fail.
    const std::string directory = Medium("1:A\n");
    const std::vector<std::string> cases[] = {
        {"check"},
        {"check", "--json"},
        {"check", "--frobnicate", directory},
        {"check", directory, "--source-dir"},
        {"check", directory, directory},
        {"no-such-command"},
    };
    for (const auto& args : cases) {
        const ToolRun run = RunQuiet(args);
        EXPECT_EQ(2, run.status) << args.back();
        EXPECT_EQ("", run.output) << args.back();
    }
    // Help that was asked for is a success and goes to standard output, and needs no folder.
    const ToolRun help = RunQuiet({"check", "--help"});
    EXPECT_EQ(0, help.status);
    EXPECT_EQ(0u, help.output.find("usage: update-media check"));
}

} // namespace
