// The questions the update asks about files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/Platform.h"
#include "engine/io/File.h"
#include "engine/io/FileTests.h"
#include "standin/lz_control.h"
#include "tests/support/PathOfLength.h"
#include "tests/support/TestFolder.h"

namespace {

// Builds the 14 bytes that start a packed file: 8 of signature, the mode, a zero byte and the
// expanded length with its lowest byte first. 123456 is 0x1E240 and is stored as 40 E2 01 00.
std::string Header(std::uint32_t length, char mode = 'A')
{
    std::string header("SZDD\x88\xF0\x27\x33", 8);
    header += mode;
    header += '\0';
    for (int i = 0; i < 4; ++i)
        header += static_cast<char>((length >> (8 * i)) & 0xFF);
    return header;
}

TEST(FileTests, ExistsAndIsDirectory)
{
    TestFolder folder;
    folder.Write("C:\\App\\GAME.EXE", "game");
    // FileExists is true for directories as well, so a caller that needs a plain file has to ask
    // IsDirectory too. Case and a trailing backslash make no difference, and a missing folder or
    // drive answers false instead of raising.
    const struct Case {
        const char* path;
        bool exists;
        bool directory;
    } cases[] = {
        {"C:\\App\\GAME.EXE", true, false},
        {"C:\\app\\game.exe", true, false},
        {"C:\\App", true, true},
        {"C:\\App\\", true, true},
        {"C:\\App\\MISSING.EXE", false, false},
        {"C:\\Missing\\GAME.EXE", false, false},
        {"Q:\\GAME.EXE", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.exists, FileExists(c.path));
        EXPECT_EQ(c.directory, IsDirectory(c.path));
    }
}

TEST(FileTests, InstalledIsNotOlderComparesLastWriteTimesExactly)
{
    // The odd 4321 units move the time off a whole second. A comparison rounded to seconds would
    // take t and t + 1 as equal and fail the second row.
    const std::uint64_t t = Ticks(1998, 3, 7, 9, 5, 2) + 4321;
    // A missing file on either side gives false, even though both rows carry equal times.
    const struct Case {
        const char* what;
        std::uint64_t newTime;
        std::uint64_t installedTime;
        bool installedExists;
        bool newExists;
        bool expected;
    } cases[] = {
        {"same time", t, t, true, true, true},
        {"new file later by one unit", t + 1, t, true, true, false},
        {"installed file later", t, t + 1, true, true, true},
        {"installed file missing", t, t, false, true, false},
        {"new file missing", t, t, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        folder.Drive('A');
        if (c.newExists) {
            folder.Write("A:\\GAME.EXE", "new");
            folder.SetWriteTime("A:\\GAME.EXE", c.newTime);
        }
        if (c.installedExists) {
            folder.Write("C:\\App\\GAME.EXE", "old");
            folder.SetWriteTime("C:\\App\\GAME.EXE", c.installedTime);
        }
        EXPECT_EQ(c.expected, InstalledIsNotOlder("A:\\GAME.EXE", "C:\\App\\GAME.EXE"));
        EXPECT_EQ(0, standin::OpenHandles());
    }
}

TEST(FileTests, InstalledIsNotOlderAnswersFalseOnEveryFileError)
{
    // Each function is called once for each file, so nth 1 and 2 reach both files.
    const char* const failing[] = {"CreateFileA", "GetFileTime", "CloseHandle"};
    for (const char* function : failing) {
        for (int nth = 1; nth <= 2; ++nth) {
            SCOPED_TRACE(std::string(function) + " #" + std::to_string(nth));
            TestFolder folder;
            folder.Write("C:\\NEW.EXE", "new");
            folder.Write("C:\\OLD.EXE", "old");
            folder.SetWriteTime("C:\\NEW.EXE", Ticks(1998, 1, 1));
            folder.SetWriteTime("C:\\OLD.EXE", Ticks(1999, 1, 1));
            // Without a fault the answer is true, which proves that the false below comes from the
            // fault. The nth call is counted from FailCall on, so the calls made here do not use
            // it up.
            ASSERT_TRUE(InstalledIsNotOlder("C:\\NEW.EXE", "C:\\OLD.EXE"));
            standin::Fault fault;
            fault.function = function;
            fault.nth = nth;
            standin::FailCall(fault);
            // A failing CloseHandle also gives false, although both files have readable times.
            EXPECT_FALSE(InstalledIsNotOlder("C:\\NEW.EXE", "C:\\OLD.EXE"));
            EXPECT_EQ(0, standin::OpenHandles());
        }
    }
}

TEST(FileTests, ExpandedSize)
{
    TestFolder folder;
    // The literal is split after \xFF because a hex escape takes every hex digit that follows, and
    // "abcdef" would be swallowed. Only nine bytes follow the header, so the 123456 expected below
    // can come from the length field alone.
    folder.Write("C:\\GAME.EX_", Header(123456) + "\xFF" "abcdefgh");
    folder.Write("C:\\GAME.EXE", std::string(5000, 'x'));
    folder.Write("C:\\EMPTY.DAT", "");
    folder.Write("C:\\ODD.EX_", Header(10, 'B'));
    EXPECT_EQ(123456, GetExpandedSize("C:\\GAME.EX_"));
    EXPECT_EQ(5000, GetExpandedSize("C:\\GAME.EXE"));
    EXPECT_EQ(0, GetExpandedSize("C:\\EMPTY.DAT"));
    {
        // The confirmation dialogs measure while they hold the file open.
        File open("C:\\GAME.EX_", File::ModeRead);
        // Works because readers share the file; a File in ModeWrite would keep the measuring open
        // out.
        EXPECT_EQ(123456, GetExpandedSize("C:\\GAME.EX_"));
    }
    // Packed files measure at every path length that any file takes; 260
    // bytes never fit.
    for (std::size_t length : {127, 128, 259, 260}) {
        SCOPED_TRACE(length);
        const std::string path = PathOfLength(length, "C:\\GAMES", "GAME.EX_");
        folder.Write(path, Header(123456) + "\xFF" "abcdefgh");
        try {
            EXPECT_EQ(123456, GetExpandedSize(path.c_str()));
            // Reached only when nothing was raised, so a length of 260 must not get here. The
            // check in the handler is the reverse: of the four lengths, 260 alone may raise.
            EXPECT_NE(260u, length);
        } catch (const File::ExceptOpen& error) {
            EXPECT_EQ(260u, length);
            // The expected text comes from the same class, so the comparison holds however it
            // treats a name that is too long.
            EXPECT_STREQ(File::ExceptOpen(path.c_str()).message, error.message);
        }
        EXPECT_EQ(0, standin::OpenHandles());
    }
    // Whichever step fails, the caller sees ExceptOpen with the path. A null in failing means that
    // the file itself causes the error and no fault is planted.
    const struct {
        const char* path;
        const char* failing;
    } errors[] = {
        {"C:\\MISSING.EX_", nullptr},
        {"C:\\ODD.EX_", nullptr}, // a method the expansion library does not know
        {"C:\\GAME.EX_", "CreateFileA"},
        {"C:\\GAME.EX_", "LZInit"}, // the library refuses the open file: it is closed
        {"C:\\GAME.EX_", "ReadFile"},
    };
    for (const auto& e : errors) {
        // The null has to be replaced first, as a string cannot be joined with a null pointer.
        SCOPED_TRACE(std::string(e.path) + (e.failing ? e.failing : ""));
        if (e.failing) {
            standin::Fault fault;
            fault.function = e.failing;
            standin::FailCall(fault);
        }
        try {
            GetExpandedSize(e.path);
            ADD_FAILURE() << "nothing raised";
        } catch (const File::ExceptOpen& error) {
            EXPECT_STREQ(File::ExceptOpen(e.path).message, error.message);
        }
        // Removes a fault that was not reached, so it cannot hit the next row.
        standin::ClearFaults();
        EXPECT_EQ(0, standin::OpenHandles());
        // The expansion library has handles of its own, counted apart from the file handles; both
        // must be back to zero after a failure.
        EXPECT_EQ(0, standin::OpenLzHandles());
    }
}

} // namespace
