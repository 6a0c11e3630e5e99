/*
 * Writes info files to a simulated drive A:, has UpdateInfo parse them, and checks the result: the
 * title, registry names, mode flag and file entries, or the message of the exception thrown. The
 * fixture's Parse turns an exception into its message and leaves the UpdateInfo in place, so a
 * test can also look at what was read before a failure. Entries and Describe turn the parsed
 * entries into short strings that the tables compare. The later tests call FileEntry,
 * FieldSplitter and the text helpers directly, without an info file. SourceDir is a global that
 * Parse reads its folder from, so it must be set before a parse.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/info/EntryCursor.h"
#include "engine/info/FieldSplitter.h"
#include "engine/info/FileEntry.h"
#include "engine/info/TextHelpers.h"
#include "engine/info/UpdateInfo.h"
#include "engine/io/Exception.h"
#include "engine/io/File.h"
#include "engine/shell/Globals.h"
#include "tests/support/TestFolder.h"
#include "tests/support/Faults.h"

namespace {

// ReadsTheWorkedExample reaches these file lines by index, entries 0 to 3 in the order written, so
// a line added or moved here changes that test too. The blanks around : and > in the MAIN line are
// there to be trimmed.
const char WorkedExample[] =
    "; sample update\n"
    "APPNAME=Sample Title\n"
    "REGISTRY=SampleApp\n"
    "ZELVANREGISTRY=SampleExpansion\n"
    "MODE=NORMAL\n"
    "1:README.TXT\n"
    "1 : MAIN.EX_ > MAIN.EXE\n"
    "1+2:DATA.PA_>DATA.PAK\n"
    "2:SOUND\\VOICE.DAT\n";

// "1+2|DATA.PA_|DATA.PAK": an entry's disks, source and destination.
std::string Describe(const FileEntry& entry)
{
    // An entry without a destination ends in a bare '|', as in "1|README.TXT|". Its destName must
    // then be an empty string and not null, because it is appended as a C string.
    std::string text;
    for (int i = 0; i < entry.diskCount; ++i)
        text += (i ? "+" : "") + std::to_string(entry.disks[i]);
    return text + "|" + entry.sourceName + "|" + entry.destName;
}

// Walks a new cursor to its end. It is also used after a failed parse, to show which entries were
// kept.
std::vector<std::string> Entries(const UpdateInfo& info)
{
    std::vector<std::string> entries;
    EntryCursor cursor(info);
    while (const FileEntry* entry = cursor.Next())
        entries.push_back(Describe(*entry));
    // A cursor at its end must stay there, so a further call still gives null. The number of
    // entries walked must also agree with entryCount.
    EXPECT_EQ(nullptr, cursor.Next());
    EXPECT_EQ(static_cast<std::size_t>(info.entryCount), entries.size());
    return entries;
}

// Keeps a value that was never given (null, shown as "(none)") apart from one given as empty, and
// avoids building a std::string from null.
std::string TextOf(const char* text) { return text ? text : "(none)"; }

// Numbers the names from 0: Lines(2, "1:F") is "1:F0.DAT\n1:F1.DAT\n". The last name is therefore
// one below the count, F511.DAT for 512 lines.
std::string Lines(int count, const std::string& prefix)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += prefix + std::to_string(i) + ".DAT\n";
    return text;
}

// DiskList(3) is "1+2+3". The first disk is always there, so a count below 1 still gives "1".
std::string DiskList(int count)
{
    std::string list = "1";
    for (int i = 2; i <= count; ++i)
        list += "+" + std::to_string(i);
    return list;
}

// GoogleTest builds a new fixture for each test, so the folder starts afresh and SourceDir is set
// back to "A:" even after a test that changed it.
class InfoParser : public ::testing::Test {
protected:
    InfoParser()
    {
        folder.Drive('A');
        CopyPath(SourceDir, "A:");
    }

    // Parses text as the info file; the error's message, or "" when it parses.
    std::string Parse(const std::string& text)
    {
        folder.Write("A:\\Corvell.fix", text);
        // A new UpdateInfo for each parse keeps one table case from leaking into the next. It
        // stays in the member after a failure as well, so info always shows the latest parse.
        info = std::make_unique<UpdateInfo>();
        try {
            // Only the bare name is passed; the folder in front of it comes from SourceDir.
            info->Parse("Corvell.fix");
        } catch (const Exception& error) {
            EXPECT_NE(nullptr, error.message);
            // A null message already fails the check above; the substitute text keeps the return
            // from building a std::string from null.
            return error.message ? error.message : "(no message)";
        }
        return std::string();
    }

    TestFolder folder;
    std::unique_ptr<UpdateInfo> info;
};

TEST_F(InfoParser, ReadsTheWorkedExample)
{
    // An assertion, not an expectation: the lines below index into entries and would read missing
    // ones if the parse had failed.
    ASSERT_EQ("", Parse(WorkedExample));
    EXPECT_STREQ("Sample Title", info->appName);
    EXPECT_STREQ("SampleApp", info->registryName);
    EXPECT_STREQ("SampleExpansion", info->zelvanRegistryName);
    EXPECT_EQ(0, info->modeFlag);
    EXPECT_EQ((std::vector<std::string>{"1|README.TXT|", "1|MAIN.EX_|MAIN.EXE", "1+2|DATA.PA_|DATA.PAK",
                                        "2|SOUND\\VOICE.DAT|"}),
              Entries(*info));

    char first[PathSize], second[PathSize];
    // README.TXT has no destination, so the install path falls back to the name on the medium. The
    // next entry has one, and MAIN.EX_ is installed as MAIN.EXE.
    info->entries[0]->GetFilePaths(first, second, "A:", "C:\\App");
    EXPECT_STREQ("A:\\README.TXT", first);
    EXPECT_STREQ("C:\\App\\README.TXT", second);
    info->entries[1]->GetFilePaths(first, second, "A:", "C:\\App");
    EXPECT_STREQ("A:\\MAIN.EX_", first);
    EXPECT_STREQ("C:\\App\\MAIN.EXE", second);
    for (int part = 1; part <= 2; ++part) {
        // The part number goes before a trailing '_' on the medium and replaces it in the temp
        // copy: DATA.PA_ part 1 is DATA.PA1_ and then DATA.PA1. "C:\TEMP\" already ends in a
        // backslash and gets no second one.
        info->entries[2]->GetPartPaths(part, first, second, "A:", "C:\\TEMP\\");
        EXPECT_EQ("A:\\DATA.PA" + std::to_string(part) + "_", std::string(first));
        EXPECT_EQ("C:\\TEMP\\DATA.PA" + std::to_string(part), std::string(second));
    }
    info->entries[2]->GetJoinedPath(first, "C:\\App");
    EXPECT_STREQ("C:\\App\\DATA.PAK", first);
    info->entries[3]->GetFilePaths(first, second, "A:", "C:\\App");
    EXPECT_STREQ("A:\\SOUND\\VOICE.DAT", first);
    EXPECT_STREQ("C:\\App\\SOUND\\VOICE.DAT", second);
    EXPECT_EQ(0, standin::OpenHandles());
}

// A case that must parse without error. A null appName or registryName means the value was never
// set, while "" means it was set to nothing.
struct Accepted {
    const char* what;
    std::string text;
    const char* appName;
    const char* registryName;
    int modeFlag;
    std::vector<std::string> entries;
};

TEST_F(InfoParser, AcceptsWhatTheFormatAllows)
{
    // With "1:" in front this makes a line of 259 bytes, the most that is read as one piece. In
    // the 300-byte case below the remaining 41 bytes, "2:" and 39 letters, are read as a line of
    // their own.
    const std::string longName(257, 'L');
    // Some cases differ from a refused one by a single byte. "APPNAME= " has a blank after the =,
    // which counts as a second field and sets an empty title; "APPNAME=" has one field only and is
    // refused in the next test. In "1 + 2" the blank after 1 ends the whole disk list, leaving
    // disk 1, but in "1++2" the missing number counts as disk 0.
    const Accepted cases[] = {
        {"an empty file", "", nullptr, nullptr, 0, {}},
        {"comments only", ";one\n;two\r\n;\n", nullptr, nullptr, 0, {}},
        {"empty lines are skipped", "\n\r\n\n1:A\n\n", nullptr, nullptr, 0, {"1|A|"}},
        {"key in small letters, blanks around =", "appname = Title \n", "Title", nullptr, 0, {}},
        {"MODE normal in small letters", "MODE=normal\n", nullptr, nullptr, 0, {}},
        {"MODE of another word", "Mode=EXPANSION\n", nullptr, nullptr, 1, {}},
        {"MODE of a single blank", "MODE= \n", nullptr, nullptr, 1, {}},
        {"MODE given twice: the later counts", "MODE=X\nMODE=Normal\n", nullptr, nullptr, 0, {}},
        {"APPNAME of a single blank is empty", "APPNAME= \n", "", nullptr, 0, {}},
        {"the later APPNAME wins", "APPNAME=First\nAPPNAME=Second\n", "Second", nullptr, 0, {}},
        {"text after a second = is ignored", "REGISTRY=A=B\n", nullptr, "A", 0, {}},
        {"tabs around the fields", "\tREGISTRY\t=\tR R\t\n", nullptr, "R R", 0, {}},
        {"keys between file lines", "1:A\nAPPNAME=T\n2:B\n", "T", nullptr, 0, {"1|A|", "2|B|"}},
        {"Korean names pass unchanged", "APPNAME=한글 제목\n1:자료.DAT>설치.DAT\n", "한글 제목", nullptr, 0,
         {"1|자료.DAT|설치.DAT"}},
        {"blanks around + end the list", "1 + 2:X>Y\n", nullptr, nullptr, 0, {"1|X|Y"}},
        {"an empty number is disk 0", "1++2:X>Y\n", nullptr, nullptr, 0, {"1+0+2|X|Y"}},
        {"disk 0", "0:X\n", nullptr, nullptr, 0, {"0|X|"}},
        {"a number ends at the first other byte", "12x:X\n", nullptr, nullptr, 0, {"12|X|"}},
        {"a number without digits is disk 0", "x:X\n", nullptr, nullptr, 0, {"0|X|"}},
        {"the largest disk number", "2147483647:X\n", nullptr, nullptr, 0, {"2147483647|X|"}},
        {"19 disk numbers", DiskList(19) + ":X>Y\n", nullptr, nullptr, 0, {DiskList(19) + "|X|Y"}},
        {"a single file without destination", "1:BIG.DAT\n", nullptr, nullptr, 0, {"1|BIG.DAT|"}},
        {"a packed file keeps its name", "1:FOO.EX_\n", nullptr, nullptr, 0, {"1|FOO.EX_|"}},
        {"a split file with a blank destination", "1+2:BIG.DAT>  \n", nullptr, nullptr, 0, {"1+2|BIG.DAT|"}},
        {"a third > field is ignored", "1:A>B>C\n", nullptr, nullptr, 0, {"1|A|B"}},
        {"> with nothing after is no destination", "1:A>\n", nullptr, nullptr, 0, {"1|A|"}},
        {"blanks inside names stay", "1: MY FILE.TXT > YOUR FILE.TXT\n", nullptr, nullptr, 0,
         {"1|MY FILE.TXT|YOUR FILE.TXT"}},
        {"the last line needs no line end", "1:A\n2:B", nullptr, nullptr, 0, {"1|A|", "2|B|"}},
        {"any mix of CR and LF ends a line", "1:A\r\r\n2:B\n\r", nullptr, nullptr, 0, {"1|A|", "2|B|"}},
        {"a line of 300 bytes is 259 and 41", "1:" + longName + "2:" + std::string(39, 'B') + "\n", nullptr,
         nullptr, 0, {"1|" + longName + "|", "2|" + std::string(39, 'B') + "|"}},
        {"a line of 259 bytes and its line end", "1:" + longName + "\r\n3:C\n", nullptr, nullptr, 0,
         {"1|" + longName + "|", "3|C|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ("", Parse(c.text));
        EXPECT_EQ(TextOf(c.appName), TextOf(info->appName));
        EXPECT_EQ(TextOf(c.registryName), TextOf(info->registryName));
        // No case above uses the ZELVANREGISTRY key, so this must stay null and must not pick up
        // the value of REGISTRY.
        EXPECT_EQ(nullptr, info->zelvanRegistryName);
        EXPECT_EQ(c.modeFlag, info->modeFlag);
        EXPECT_EQ(c.entries, Entries(*info));
    }
}

// A case with the message expected for it; an empty message means that the text parses.
struct Refused {
    const char* what;
    std::string text;
    const char* message;
};

TEST_F(InfoParser, RefusesWhatItCannotRead)
{
    const char* badDisk = "부정한 디스크 번호입니다.";
    // These sit one step past what the previous test accepts: 2147483648 after 2147483647, and 20
    // disks after 19. A line that does not split into two fields at = is taken as a file line,
    // which is why "APPNAME=" gets the disk number message and "VERSION=2" the one for a bad info
    // file. The limit of 512 files is checked before a line's content, so "garbage" as the 513th
    // gives the too-many-files message. The last case must stay last, as the checks after the loop
    // read its result.
    const Refused cases[] = {
        {"an unknown key", "APPNAME=T\nVERSION=2\n", "정보 파일이 이상합니다."},
        {"a blank before the ;", " ; not a comment\n", badDisk},
        {"a line of blanks and tabs", " \t \n", badDisk},
        {"a key with nothing after =", "APPNAME=\n", badDisk},
        {"a line of = only", "===\n", badDisk},
        {"three fields at :", "1:A:B\n", badDisk},
        {"no :", "A.TXT\n", badDisk},
        {"> only", ">>>\n", badDisk},
        {"no disk before :", ":X\n", badDisk},
        {"a disk number above 2147483647", "2147483648:X\n", badDisk},
        {"a far larger disk number", "1+99999999999999999999:X>Y\n", badDisk},
        {"20 disk numbers", DiskList(20) + ":X>Y\n", "디스크 분할이 너무 많습니다."},
        {"a split file without destination", "1+2:BIG.DAT\n", "파일 분할의 지정이 부정합니다."},
        {"a split file with > and nothing after", "1+2:BIG.DAT>\n", "파일 분할의 지정이 부정합니다."},
        {"a 513th file line", Lines(512, "1:F") + "2:LAST.DAT\n", "파일이 너무 많습니다."},
        {"a malformed 513th file line", Lines(512, "1:F") + "garbage\n", "파일이 너무 많습니다."},
        {"a file line after 512 that is a key line", Lines(512, "1:F") + "APPNAME=still read\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.message, Parse(c.text));
        // The info file must be closed as well when the parse ends in an exception.
        EXPECT_EQ(0, standin::OpenHandles());
    }
    // info still holds the last case: 512 files are no obstacle to a key line that follows them.
    EXPECT_STREQ("still read", info->appName);
    EXPECT_EQ(512, info->entryCount);
}

// Names on both sides of the rule that a name stays in its folder.
struct NameCase {
    std::string name;
    bool stays;
};

TEST_F(InfoParser, RefusesNamesThatLeaveTheirFolder)
{
    const std::string hangul = "\xC7\xD1\xB1\xDB";   // two code page 949 characters
    const std::string extended = "\x81\x41\x81\x61"; // two whose trail bytes are letters
    // A folder or file part made only of dots and blanks is refused, while a dot beside other
    // characters is fine. For a device, what counts is the text before the first dot without
    // trailing blanks: "NUL .TXT" is NUL, but "CON X.TXT" is "CON X" and passes. Only the digits 1
    // to 9 make COM and LPT devices. The name of 240 letters gives lines of at most 251 bytes,
    // below the 259 where a line would be broken in two.
    const NameCase cases[] = {
        // Climbing out, or not a name relative to its folder.
        {"..\\X", false}, {"../X", false}, {"A\\..\\B", false}, {"A/../B", false}, {"A\\..", false},
        {".\\X", false}, {"A/./B", false}, {"..", false}, {".", false}, {"...", false}, {". .", false},
        {"A\\. \\B", false}, {"A\\ \\B", false}, {"..\\..\\WINDOWS\\WIN.INI", false},
        {"A\\\\B", false}, {"A//B", false}, {"A\\", false}, {"A/", false}, {"\\X", false}, {"/X", false},
        {"C:X", false}, {"X:stream", false}, {"C:\\WINDOWS\\X", false}, {":", false},
        // Devices, in any case, with an extension, with blanks before it.
        {"NUL", false}, {"nul.txt", false}, {"COM1.TXT", false}, {"com9", false}, {"LPT1", false}, {"LPT9", false},
        {"CLOCK$", false}, {"clock$.dat", false}, {"AUX.", false}, {"Con", false}, {"PRN.A.B", false},
        {"NUL .TXT", false}, {"SOUND\\AUX.WAV", false}, {"A/CON/B", false},
        // Near misses: plain names.
        {"..A", true}, {"A..", true}, {".A", true}, {"A.B.C", true}, {"...A", true}, {"A\\.B\\C", true},
        {"NULL", true}, {"NUL2", true}, {"COM0", true}, {"COM10", true}, {"LPT1X", true}, {"LPT0.TXT", true},
        {"CONX.TXT", true}, {"XCON", true}, {"CON X.TXT", true}, {"CLOCK", true}, {"CLOCK$X", true},
        {"SOUND\\VOICE.DAT", true}, {"A\\B\\C\\D.DAT", true}, {"MY FILE.TXT", true}, {"A\\ B\\C", true},
        {hangul + ".DAT", true}, {hangul + "\\" + extended + ".DAT", true}, {std::string(240, 'L'), true},
    };
    const std::string refused = "' 파일 이름이 부정합니다.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // As the install name, as the medium name, as a split file's medium name.
        // A ':' in a medium name already makes the disk-and-source part three fields.
        const bool colon = c.name.find(':') != std::string::npos;
        // For the name ":" itself the line is "1::", where the run of colons counts as one
        // separator and leaves a single field, with the same message.
        const std::string sourceError = colon ? "부정한 디스크 번호입니다." : "'" + c.name + refused;
        // The line is split at > before :, so a colon in the install name does reach the name
        // check and gets the name message, unlike one in the medium name.
        EXPECT_EQ(c.stays ? "" : "'" + c.name + refused, Parse("1:OK.DAT>" + c.name + "\n"));
        if (c.stays) {
            EXPECT_EQ(std::vector<std::string>{"1|OK.DAT|" + c.name}, Entries(*info));
        }
        EXPECT_EQ(c.stays ? "" : sourceError, Parse("1:" + c.name + "\n"));
        EXPECT_EQ(c.stays ? "" : sourceError, Parse("1+2:" + c.name + ">OK.DAT\n"));
        if (c.stays) {
            // info now holds the split-file line, the last one parsed; the single-file line before
            // it is checked only for its message.
            EXPECT_EQ(std::vector<std::string>{"1+2|" + c.name + "|OK.DAT"}, Entries(*info));
        }
        EXPECT_EQ(0, standin::OpenHandles());
    }

    // An empty medium name is refused; an empty install name still means the medium name.
    EXPECT_EQ("'" + refused, Parse("1: :\n"));
    EXPECT_EQ("", Parse("1:A.DAT>  \n1+2:BIG.DAT> \t\n"));
    EXPECT_EQ((std::vector<std::string>{"1|A.DAT|", "1+2|BIG.DAT|"}), Entries(*info));

    // The error comes from the FileEntry, and the lines before it stay.
    EXPECT_EQ("'..\\X" + refused, Parse("APPNAME=T\n1:A\n1:B>..\\X\n1:C\n"));
    // The title and 1:A came before the bad line, and 1:C after it is never read.
    EXPECT_EQ(std::vector<std::string>{"1|A|"}, Entries(*info));
    // The check lives in the FileEntry constructor, so an entry built without the parser is held
    // to the same rule.
    EXPECT_THROW(FileEntry("1:A", "NUL"), FileEntry::ExceptName);
}

// A split file's parts are named by its medium name and the part's number
// ("COM" gives COM1 on the medium and in TEMP, "LPT_" gives LPT1_ and LPT1):
// a part name that is a device is refused as the line is read.
TEST_F(InfoParser, RefusesSplitFilesWhosePartsAreDevices)
{
    const std::string refused = "' 파일 이름이 부정합니다.";
    const struct {
        std::string line;
        // This is the name of the offending part, not the name in the line. Parts are numbered
        // from 1, so COM is reported as COM1, and the letters keep the case they were written in.
        std::string refusedName; // empty: the line is read
    } cases[] = {
        {"1+2:COM>OUT.DAT", "COM1"},
        {"1+2:lpt>OUT.DAT", "lpt1"},
        {"1+2:COM_>OUT.DAT", "COM1"},          // packed: its temp part drops the '_'
        {"1+2:SUB\\LPT>OUT.DAT", "SUB\\LPT1"},
        // Near misses: no part is a device.
        {"1+2:COM>COM", "COM1"},               // the install name alone is no device
        {"1+2:CO>OUT.DAT", ""},
        {"1+2:COMX>OUT.DAT", ""},
        {"1+2:COM.DA_>OUT.DAT", ""},
        {"1+2:CON1>OUT.DAT", ""},
        {"1:COM>OUT.DAT", ""},                 // a file of one part keeps its name
        {"1:LPT>LPT", ""},
        {"1:OK.DAT>LPT", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.refusedName.empty() ? "" : "'" + c.refusedName + refused, Parse(c.line + "\n"));
    }
}

TEST_F(InfoParser, KeepsWhatCameBeforeTheFailingLine)
{
    // 25 disks are above the limit of 19. The failing line adds no entry, not even a partial one,
    // and 1:AFTER is not reached.
    EXPECT_EQ("디스크 분할이 너무 많습니다.", Parse("APPNAME=T\n1:A\n" + DiskList(25) + ":X>Y\n1:AFTER\n"));
    EXPECT_STREQ("T", info->appName);
    EXPECT_EQ(std::vector<std::string>{"1|A|"}, Entries(*info));

    // The names run from F0.DAT to F512.DAT; the last is refused and F511.DAT stays at index 511.
    EXPECT_EQ("파일이 너무 많습니다.", Parse(Lines(513, "1:F")));
    EXPECT_EQ(512, info->entryCount);
    EXPECT_STREQ("F511.DAT", info->entries[511]->sourceName);
}

TEST_F(InfoParser, FileFailuresNameTheInfoFile)
{
    folder.Write("A:\\Corvell.fix", "1:A\n");
    // Parse is called directly here and not through the fixture, which would reduce the exception
    // to its message and hide its type.
    UpdateInfo missing;
    CopyPath(SourceDir, "A:\\NOSUCH");
    try {
        missing.Parse("Corvell.fix");
        ADD_FAILURE() << "no error";
    } catch (const File::ExceptOpen& error) {
        EXPECT_STREQ("'A:\\NOSUCH\\Corvell.fix' 파일을 열 수 없습니다.", error.message);
    }
    CopyPath(SourceDir, "A:");

    standin::FailCall(Failing("ReadFile", 1));
    UpdateInfo unread;
    try {
        // The file was written as Corvell.fix: it opens under another letter case, and the message
        // shows the name as the caller gave it.
        unread.Parse("corvell.FIX");
        ADD_FAILURE() << "no error";
    } catch (const File::ExceptRead& error) {
        EXPECT_STREQ("'A:\\corvell.FIX' 파일을 읽을 수 없습니다.", error.message);
    }
    // A read that fails at the first call must leave no entries behind.
    EXPECT_EQ(0, unread.entryCount);

    // A failed close is an error after a good parse, and gives way to a parse error.
    standin::ClearFaults();
    standin::FailCall(Failing("CloseHandle", 1, "", true));
    EXPECT_EQ("'A:\\Corvell.fix' 파일을 닫을 수 없습니다.", Parse("1:A\n"));
    EXPECT_EQ("정보 파일이 이상합니다.", Parse("BAD=1\n"));
    standin::ClearFaults();
    EXPECT_EQ(0, standin::OpenHandles());

    // The info file's path must fit.
    CopyPath(SourceDir, ("A:\\" + std::string(250, 'd')).c_str());
    UpdateInfo tooLong;
    EXPECT_THROW(tooLong.Parse("Corvell.fix"), ExceptPathTooLong);
}

struct PathCase {
    const char* diskAndSource;
    const char* destination;
    int part;                // 0: the single-file paths
    const char* first;       // source path, or the part on the medium
    const char* second;      // destination path, or the part's temp copy
};

TEST(FileEntry, BuildsThePathsOfItsFiles)
{
    // The part number is not checked against the entry's disks: part 12 of a three-disk file still
    // gets its names. A name of only "_" leaves just the number, "1_" on the medium and "1" in
    // TEMP.
    const PathCase cases[] = {
        {"1:README.TXT", nullptr, 0, "A:\\README.TXT", "C:\\App\\README.TXT"},
        {"1:MAIN.EX_", "MAIN.EXE", 0, "A:\\MAIN.EX_", "C:\\App\\MAIN.EXE"},
        {"1:FOO.EX_", nullptr, 0, "A:\\FOO.EX_", "C:\\App\\FOO.EX_"},
        {"1:SUB\\A.DAT", "", 0, "A:\\SUB\\A.DAT", "C:\\App\\SUB\\A.DAT"},
        {"1+2+3:DATA.PA_", "DATA.PAK", 1, "A:\\DATA.PA1_", "C:\\TEMP\\DATA.PA1"},
        {"1+2+3:DATA.PA_", "DATA.PAK", 3, "A:\\DATA.PA3_", "C:\\TEMP\\DATA.PA3"},
        {"1+2+3:DATA.PA_", "DATA.PAK", 12, "A:\\DATA.PA12_", "C:\\TEMP\\DATA.PA12"},
        {"1+2:MOVIE.AVI", "MOVIE.AVI", 2, "A:\\MOVIE.AVI2", "C:\\TEMP\\MOVIE.AVI2"},
        {"1+2:SOUND\\BIG.DA_", "SOUND\\BIG.DAT", 1, "A:\\SOUND\\BIG.DA1_", "C:\\TEMP\\SOUND\\BIG.DA1"},
        {"1+2:_", "X", 1, "A:\\1_", "C:\\TEMP\\1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.diskAndSource);
        // A null destination and an empty one mean the same here: GetFilePaths then uses the name
        // on the medium.
        const FileEntry entry(c.diskAndSource, c.destination);
        char first[PathSize], second[PathSize];
        if (c.part == 0) {
            entry.GetFilePaths(first, second, "A:", "C:\\App");
        } else {
            entry.GetPartPaths(c.part, first, second, "A:", "C:\\TEMP\\");
            char alone[PathSize];
            entry.GetTempPartPath(c.part, alone, "C:\\TEMP\\");
            // The temp path has to be the same from both methods, or a part stored under one name
            // would be looked for under another.
            EXPECT_STREQ(second, alone);
        }
        EXPECT_STREQ(c.first, first);
        EXPECT_STREQ(c.second, second);
    }

    char joined[PathSize];
    FileEntry("1+2:DATA.PA_", "DATA.PAK").GetJoinedPath(joined, "C:\\App");
    EXPECT_STREQ("C:\\App\\DATA.PAK", joined);
    // Unlike GetFilePaths, GetJoinedPath does not fall back to the medium name, so an empty
    // destination leaves only the folder and its backslash.
    FileEntry("1+2:BIG.DAT", "").GetJoinedPath(joined, "C:\\App");
    EXPECT_STREQ("C:\\App\\", joined); // creating it is refused by the joiner
}

TEST(FileEntry, APathThatDoesNotFitIsNeverCut)
{
    char first[PathSize] = "", second[PathSize] = "";
    const std::string name255(255, 'n');
    const FileEntry split(("1+2:" + name255).c_str(), "OUT");
    split.GetTempPartPath(9, first, "C:"); // "C:", a backslash and 256 bytes: 259 fit
    EXPECT_EQ(259u, std::strlen(first));
    // The second digit makes the name 257 bytes and the path 260, one more than fits.
    EXPECT_THROW(split.GetTempPartPath(10, first, "C:"), ExceptPathTooLong);
    EXPECT_THROW(split.GetPartPaths(10000, first, second, "A:", "C:"), ExceptPathTooLong); // the name alone is 260

    const FileEntry single(("1:" + std::string(250, 's')).c_str(), nullptr);
    single.GetFilePaths(first, second, "A:", "C:"); // 253 bytes
    EXPECT_EQ(253u, std::strlen(first));
    // Here the source path is too long: 9 bytes of folder, a backslash and 250 of name make 260.
    // In the next call the source fits and the install path, 20 + 1 + 250 = 271, does not, so both
    // outputs are shown to be checked.
    EXPECT_THROW(single.GetFilePaths(first, second, "A:\\UPDATE", "C:"), ExceptPathTooLong);
    EXPECT_THROW(single.GetFilePaths(first, second, "A:", "C:\\Program Files\\App"), ExceptPathTooLong);
}

struct SplitCase {
    const char* line;
    const char* delimiters;
    int count;
    const char* fields[3];
};

TEST(FieldSplitter, SplitsIntoTrimmedFields)
{
    // A run of delimiters counts as one, and those at the ends make no fields. A field of blanks
    // does count, though it trims to nothing: "a= " has two fields and "a=" has one. What follows
    // the third field is dropped.
    const SplitCase cases[] = {
        {"APPNAME=Title", "=", 2, {"APPNAME", "Title", ""}},
        {" appname = Title ", "=", 2, {"appname", "Title", ""}},
        {"==a==b==", "=", 2, {"a", "b", ""}},
        {"a=b=c=d", "=", 3, {"a", "b", "c"}},
        {"", "=", 0, {"", "", ""}},
        {"===", "=", 0, {"", "", ""}},
        {"a= ", "=", 2, {"a", "", ""}},
        {"a=", "=", 1, {"a", "", ""}},
        {" \t ", "=", 1, {"", "", ""}},
        {"1: MY FILE.TXT ", ":", 2, {"1", "MY FILE.TXT", ""}},
        {"1+2 :X> Y >Z> W", ">", 3, {"1+2 :X", "Y", "Z"}},
    };
    FieldSplitter splitter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        splitter.Split("stale=stale=stale", "="); // a split empties what the last one left
        EXPECT_EQ(c.count, splitter.Split(c.line, c.delimiters));
        // All three fields are compared whatever the count, since those past it must read as empty
        // strings, not null or old text.
        for (int i = 0; i < 3; ++i)
            EXPECT_STREQ(c.fields[i], splitter.Field(i)) << "field " << i;
    }
    splitter.Split("AppName=x", "=");
    // The key is the first field. It is compared whole and without regard to case, so a longer
    // word and a shorter one both fail.
    EXPECT_TRUE(splitter.KeyIs("APPNAME"));
    EXPECT_FALSE(splitter.KeyIs("APPNAMES"));
    EXPECT_FALSE(splitter.KeyIs("APPNAM"));
}

TEST(TextHelpers, TrimAndStrip)
{
    // The two helpers leave each other's characters alone. TrimBlanks takes blanks and tabs from
    // both ends but stops at a line end, so " x \n" keeps the blank before \n. StripLineEnd takes
    // only the run of CR and LF at the end. To trim a whole line, the line end must therefore go
    // first.
    const struct {
        const char* text;
        const char* trimmed;
        const char* stripped;
    } cases[] = {
        {"  a b \t", "a b", "  a b \t"},
        {"\t\t", "", "\t\t"},
        {"", "", ""},
        {"a\r\n", "a\r\n", "a"},
        {"a\n\r\r\n", "a\n\r\r\n", "a"},
        {"\r\n", "\r\n", ""},
        {"a\rb\n", "a\rb\n", "a\rb"},
        {" x \n", "x \n", " x "},
    };
    for (const auto& c : cases) {
        char trimmed[PathSize], stripped[PathSize];
        // Both helpers change the text in place, so each gets its own writable copy of the
        // literal.
        std::strcpy(trimmed, c.text);
        std::strcpy(stripped, c.text);
        TrimBlanks(trimmed);
        StripLineEnd(stripped);
        EXPECT_STREQ(c.trimmed, trimmed) << '"' << c.text << '"';
        EXPECT_STREQ(c.stripped, stripped) << '"' << c.text << '"';
    }
    EXPECT_EQ(nullptr, DupString(nullptr));
    const char* original = "Sample";
    // The copy belongs to the caller and is released with delete[], which the array form of
    // unique_ptr does.
    std::unique_ptr<char[]> copy(DupString(original));
    EXPECT_NE(original, copy.get());
    EXPECT_STREQ(original, copy.get());
}

} // namespace
