/*
 * Runs File against a scratch TestFolder and checks its bytes, lines, modes, times and error
 * messages. A test first fills the folder, then plants any faults with standin::FailCall, and then
 * makes the File, because a fault has to be waiting before the system call it hits. Closing
 * happens in File's destructor, which can raise too, so many tests put the File in an inner scope
 * or in a lambda passed to MessageOf and look at the folder and the open handle count afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "common/Platform.h"
#include "engine/io/File.h"
#include "tests/support/TestFolder.h"
#include "tests/support/Faults.h"

namespace {

// The message of the error of class E that f raises; fails the test when
// nothing (or something else) is raised.
template <class E, class F>
std::string MessageOf(F&& f)
{
    // An error of a type other than E is not caught here; it leaves the function and googletest
    // reports it as the test's failure.
    try {
        f();
    } catch (const E& error) {
        return error.message ? error.message : "";
    }
    ADD_FAILURE() << "no error raised";
    // ADD_FAILURE does not stop the test, so a value is still needed; the empty string also makes
    // the caller's comparison fail.
    return std::string();
}

// The period of 26 does not divide the 8192-byte buffer: 8192 % 26 is 2, so the second block
// starts with 'c'. Serving the first block twice would therefore show up as wrong content. There
// is no line feed in it either, so ReadLine cuts it by size alone.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

FILETIME Filetime(std::uint64_t ticks) { return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}; }
// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
std::uint64_t TicksOf(const FILETIME& t) { return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

TEST(File, ErrorTextsNameTheFile)
{
    // Callers rely on this chain: a handler for File::Except or Exception also receives the
    // specific errors.
    static_assert(std::is_base_of_v<File::Except, File::ExceptRead>);
    static_assert(std::is_base_of_v<Exception, File::Except>);
    const char* name = "C:\\App\\MAIN.EXE";
    const struct {
        // The text is copied into a string because each error object is a temporary that is gone
        // once its row is built.
        std::string message;
        const char* expected;
    } cases[] = {
        {File::ExceptOpen(name).message, "'C:\\App\\MAIN.EXE' 파일을 열 수 없습니다."},
        {File::ExceptCreate(name).message, "'C:\\App\\MAIN.EXE' 파일을 작성할 수 없습니다."},
        {File::ExceptClose(name).message, "'C:\\App\\MAIN.EXE' 파일을 닫을 수 없습니다."},
        {File::ExceptWrite(name).message, "'C:\\App\\MAIN.EXE' 파일을 써 넣을 수 없습니다."},
        {File::ExceptRead(name).message, "'C:\\App\\MAIN.EXE' 파일을 읽을 수 없습니다."},
        {File::ExceptGetTime(name).message, "'C:\\App\\MAIN.EXE' 파일의 시각을 읽을 수 없습니다."},
        {File::ExceptSetTime(name).message, "'C:\\App\\MAIN.EXE' 파일의 시각을 써 넣을 수 없습니다."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.message);

    // A name of 259 characters fits whole; a caught copy keeps its own text.
    const std::string longName(259, 'n');
    File::ExceptGetTime original(longName.c_str());
    const File::ExceptGetTime copy = original;
    // text[1] is the first character after the opening quote. If copy.message still pointed into
    // the original, the X would appear in the comparison below.
    original.text[1] = 'X';
    EXPECT_EQ("'" + longName + "' 파일의 시각을 읽을 수 없습니다.", copy.message);
}

struct LineCase {
    const char* what;
    std::string content;
    // Counts the terminating zero, so one call hands out at most size - 1 bytes.
    int size;
    std::vector<std::string> lines; // what each ReadLine returns until it returns 0
};

TEST(File, ReadLineHandsOutLinesAndPieces)
{
    const std::string x259(259, 'x');
    std::string manyLines;
    for (int i = 0; i < 800; ++i)
        manyLines += "0123456789\n"; // 8800 bytes: a line straddles the 8192-byte refill
    const LineCase cases[] = {
        {"empty file", "", 260, {}},
        {"line feed kept, carriage return stored", "ab\r\n", 260, {"ab\r\n"}},
        {"last line without a line feed", "one\nlast", 260, {"one\n", "last"}},
        {"empty line is its line feed", "a\n\nb\n", 260, {"a\n", "\n", "b\n"}},
        {"259 bytes, then the line feed alone", x259 + "\n", 260, {x259, "\n"}},
        {"300 bytes: 259, then the other 41", std::string(300, 'y') + "\n", 260,
         {std::string(259, 'y'), std::string(41, 'y') + "\n"}},
        {"pieces of size - 1", "abcdefghi\n", 5, {"abcd", "efgh", "i\n"}},
    };
    for (const auto& c : cases) {
        TestFolder folder;
        folder.Write("C:\\IN.TXT", c.content);
        File file("C:\\IN.TXT", File::ModeRead);
        // The 8 extra bytes are guards: line[c.size] is the first byte ReadLine must leave alone.
        std::vector<char> line(static_cast<std::size_t>(c.size) + 8, '#');
        for (const std::string& expected : c.lines) {
            // The returned length includes the line feed but not the terminating zero.
            ASSERT_EQ(static_cast<int>(expected.size()), file.ReadLine(line.data(), c.size)) << c.what;
            EXPECT_EQ(expected, std::string(line.data())) << c.what;
            EXPECT_EQ('#', line[static_cast<std::size_t>(c.size)]) << c.what; // nothing past the buffer
        }
        // At the end the buffer is still written, as an empty string, so no earlier line is left
        // in it.
        EXPECT_EQ(0, file.ReadLine(line.data(), c.size)) << c.what;
        EXPECT_STREQ("", line.data()) << c.what;
    }

    TestFolder folder;
    folder.Write("C:\\IN.TXT", manyLines);
    File file("C:\\IN.TXT", File::ModeRead);
    char line[260];
    for (int i = 0; i < 800; ++i) {
        ASSERT_EQ(11, file.ReadLine(line, sizeof line)) << "line " << i;
        ASSERT_STREQ("0123456789\n", line) << "line " << i;
    }
    EXPECT_EQ(0, file.ReadLine(line, sizeof line));
}

TEST(File, ReadLineOfSizeOneReadsNothing)
{
    TestFolder folder;
    folder.Write("C:\\IN.TXT", "abc\n");
    File file("C:\\IN.TXT", File::ModeRead);
    char line[1] = {'#'};
    // One byte has room for the terminating zero only. The 0 returned here looks just like the end
    // of the file, although "abc" is still unread.
    EXPECT_EQ(0, file.ReadLine(line, 1));
    EXPECT_EQ('\0', line[0]);
    // Also shows that opening reads nothing; the buffer is first filled when a byte is needed.
    EXPECT_EQ(0, standin::CallCount("ReadFile"));
}

TEST(File, RefillsOnlyWhenTheBufferIsUsedUp)
{
    const struct {
        std::size_t size;
        // The count is size / 8192 + 1. A short read already marks the end, so 8191 bytes take one
        // call, while 8192 fill the buffer exactly and need a second call that returns nothing.
        // 20000 bytes are read as 8192, 8192 and 3616.
        int reads; // ReadFile calls for the whole file and any number of calls after its end
    } cases[] = {{0, 1}, {1, 1}, {8191, 1}, {8192, 2}, {8193, 2}, {16384, 3}, {20000, 3}};
    for (const auto& c : cases) {
        TestFolder folder;
        const std::string content = Pattern(c.size);
        folder.Write("C:\\IN.DAT", content);
        File file("C:\\IN.DAT", File::ModeRead);
        std::string got;
        unsigned char byte;
        while (file.GetByte(&byte))
            got += static_cast<char>(byte);
        EXPECT_EQ(content, got) << c.size;
        // Calls after the end must not go back to ReadFile, or the count below would grow.
        EXPECT_EQ(0, file.GetByte(&byte));
        EXPECT_EQ(0, file.GetByte(&byte));
        EXPECT_EQ(c.reads, standin::CallCount("ReadFile")) << c.size;
    }
}

TEST(File, AFailedReadIsAnErrorNotTheEnd)
{
    TestFolder folder;
    folder.Write("C:\\IN.DAT", Pattern(9000));
    // 9000 bytes do not fit one buffer, so the second ReadFile is the refill.
    standin::FailCall(Failing("ReadFile", 2));
    {
        File file("C:\\IN.DAT", File::ModeRead);
        char line[260];
        // 8192 / 259 is 31 full pieces, 8029 bytes. The next call finds 163 bytes buffered, needs
        // more and meets the failing refill; it must raise instead of returning those 163 as a
        // last line.
        for (int i = 0; i < 8192 / 259; ++i)
            ASSERT_EQ(259, file.ReadLine(line, sizeof line));
        EXPECT_EQ("'C:\\IN.DAT' 파일을 읽을 수 없습니다.",
                  MessageOf<File::ExceptRead>([&] { file.ReadLine(line, sizeof line); }));
    }
    EXPECT_EQ(0, standin::OpenHandles());
}

TEST(File, OpenFailuresRaiseByMode)
{
    TestFolder folder;
    folder.Write("C:\\RO.TXT", "keep");
    SetFileAttributesA("C:\\RO.TXT", FILE_ATTRIBUTE_READONLY);
    // ModeRead and ModeWrite need an existing file and report a failed open; ModeCreate reports a
    // failed create, even when the file exists but is read-only.
    const struct {
        const char* name;
        int mode;
        const char* expected;
    } cases[] = {
        {"C:\\MISSING.TXT", File::ModeRead, "'C:\\MISSING.TXT' 파일을 열 수 없습니다."},
        {"C:\\MISSING.TXT", File::ModeWrite, "'C:\\MISSING.TXT' 파일을 열 수 없습니다."},
        {"C:\\RO.TXT", File::ModeWrite, "'C:\\RO.TXT' 파일을 열 수 없습니다."},
        {"C:\\NO\\NEW.TXT", File::ModeCreate, "'C:\\NO\\NEW.TXT' 파일을 작성할 수 없습니다."},
        {"C:\\RO.TXT", File::ModeCreate, "'C:\\RO.TXT' 파일을 작성할 수 없습니다."},
    };
    for (const auto& c : cases) {
        const std::string message = MessageOf<File::Except>([&] { File file(c.name, c.mode); });
        EXPECT_EQ(c.expected, message) << c.name << " mode " << c.mode;
        // When the constructor raises, the destructor does not run, so a handle kept at that point
        // would stay open.
        EXPECT_EQ(0, standin::OpenHandles());
    }
    EXPECT_FALSE(folder.Exists("C:\\MISSING.TXT")); // ModeWrite creates nothing
    // The refused ModeCreate must not have emptied the file.
    EXPECT_EQ("keep", folder.Read("C:\\RO.TXT"));
}

TEST(File, WriteModesWriteNoData)
{
    TestFolder folder;
    folder.Write("C:\\OLD.TXT", "contents");
    { File file("C:\\OLD.TXT", File::ModeWrite); }
    // ModeWrite keeps what is there; ModeCreate below empties an existing file or makes a new one.
    EXPECT_EQ("contents", folder.Read("C:\\OLD.TXT"));
    { File file("C:\\OLD.TXT", File::ModeCreate); }
    EXPECT_EQ("", folder.Read("C:\\OLD.TXT"));
    { File file("C:\\NEW.TXT", File::ModeCreate); }
    EXPECT_TRUE(folder.Exists("C:\\NEW.TXT"));
    EXPECT_EQ(0, standin::OpenHandles());
}

TEST(File, SetsAndReadsTimes)
{
    TestFolder folder;
    folder.Write("C:\\T.DAT", "x");
    const FILETIME stamp = Filetime(Ticks(1998, 3, 7, 9, 5, 2));
    {
        File file("C:\\T.DAT", File::ModeWrite);
        // The scope ends before the file is opened for reading, as a writer shares the file with
        // nobody. Closing must also leave the stamp just set unchanged.
        file.SetTime(&stamp, &stamp, &stamp);
    }
    File file("C:\\T.DAT", File::ModeRead);
    FILETIME creation{}, access{}, write{};
    file.GetTime(&creation, &access, &write);
    EXPECT_EQ(TicksOf(stamp), TicksOf(creation));
    EXPECT_EQ(TicksOf(stamp), TicksOf(access));
    EXPECT_EQ(TicksOf(stamp), TicksOf(write));
    FILETIME alone{};
    // Times the caller does not want are passed as null.
    file.GetTime(nullptr, nullptr, &alone);
    EXPECT_EQ(TicksOf(stamp), TicksOf(alone));
    EXPECT_EQ(Ticks(1998, 3, 7, 9, 5, 2), folder.WriteTime("C:\\T.DAT"));
}

TEST(File, TimeFailuresNameTheFile)
{
    TestFolder folder;
    folder.Write("C:\\T.DAT", "x");
    standin::FailCall(Failing("GetFileTime", 1));
    standin::FailCall(Failing("SetFileTime", 1));
    File file("C:\\T.DAT", File::ModeWrite);
    FILETIME time{};
    EXPECT_EQ("'C:\\T.DAT' 파일의 시각을 읽을 수 없습니다.",
              MessageOf<File::ExceptGetTime>([&] { file.GetTime(nullptr, nullptr, &time); }));
    // The failed GetTime leaves the File usable: the same object still gets as far as SetFileTime.
    EXPECT_EQ("'C:\\T.DAT' 파일의 시각을 써 넣을 수 없습니다.",
              MessageOf<File::ExceptSetTime>([&] { file.SetTime(&time, &time, &time); }));
}

TEST(File, ClosingFailuresAreRaisedAndTheHandleIsGivenBack)
{
    TestFolder folder;
    folder.Write("C:\\C.DAT", "x");
    // The WriteFile rows raise although nothing was written, because closing in a write mode calls
    // WriteFile itself. The handle must be closed after that failure too.
    const struct {
        const char* function;
        int mode;
        const char* expected;
    } cases[] = {
        {"CloseHandle", File::ModeRead, "'C:\\C.DAT' 파일을 닫을 수 없습니다."},
        {"CloseHandle", File::ModeWrite, "'C:\\C.DAT' 파일을 닫을 수 없습니다."},
        {"WriteFile", File::ModeWrite, "'C:\\C.DAT' 파일을 써 넣을 수 없습니다."},
        {"WriteFile", File::ModeCreate, "'C:\\C.DAT' 파일을 써 넣을 수 없습니다."},
    };
    for (const auto& c : cases) {
        // Drops whatever the previous row planted, so each row meets its own fault only.
        standin::ClearFaults();
        standin::FailCall(Failing(c.function, 1));
        EXPECT_EQ(c.expected, MessageOf<File::Except>([&] { File file("C:\\C.DAT", c.mode); }))
            << c.function << " mode " << c.mode;
        EXPECT_EQ(0, standin::OpenHandles());
    }
}

TEST(File, AClosingFailureWhileAnotherErrorTravelsIsDropped)
{
    TestFolder folder;
    folder.Write("C:\\C.DAT", "x");
    standin::FailCall(Failing("CloseHandle", 1));
    standin::FailCall(Failing("WriteFile", 1));
    // The File is destroyed while the thrown Exception unwinds the lambda. A second error leaving
    // its destructor then would end the program through std::terminate, so both closing failures
    // must be swallowed.
    const std::string message = MessageOf<Exception>([] {
        File file("C:\\C.DAT", File::ModeWrite);
        throw Exception(Messages::InfoFileBad);
    });
    EXPECT_EQ(Messages::InfoFileBad, message);
    EXPECT_EQ(0, standin::OpenHandles());

    // A File made while an error is already travelling (in a destructor that
    // runs during unwinding) still raises its own failures inside that scope.
    struct CloserDuringUnwinding {
        std::string seen;
        ~CloserDuringUnwinding()
        {
            // Asking only whether some error is travelling cannot separate the two cases;
            // comparing the number at construction and at destruction can. Above it goes from 0 to
            // 1 and the failure is dropped; here it is 1 both times and the failure is raised.
            // MessageOf catches it before it can leave this destructor.
            seen = MessageOf<File::ExceptClose>([] { File file("C:\\C.DAT", File::ModeRead); });
            EXPECT_EQ("'C:\\C.DAT' 파일을 닫을 수 없습니다.", seen);
        }
    };
    standin::ClearFaults();
    standin::FailCall(Failing("CloseHandle", 1));
    // The outer error must still arrive after the inner one was raised and caught.
    EXPECT_THROW(
        {
            CloserDuringUnwinding closer;
            throw Exception(Messages::TooManyFiles);
        },
        Exception);
}

TEST(File, SharesOnlyForReading)
{
    TestFolder folder;
    folder.Write("C:\\S.DAT", "x");
    {
        File reader("C:\\S.DAT", File::ModeRead);
        File secondReader("C:\\S.DAT", File::ModeRead);
        // Readers may share the file with each other, but one open reader is enough to refuse a
        // writer.
        EXPECT_THROW(File("C:\\S.DAT", File::ModeWrite), File::ExceptOpen);
    }
    // Both readers are closed by now, so the writer opens; it then keeps even a reader out.
    File writer("C:\\S.DAT", File::ModeWrite);
    EXPECT_THROW(File("C:\\S.DAT", File::ModeRead), File::ExceptOpen);
}

} // namespace
