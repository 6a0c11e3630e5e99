// The stand-in's LZ calls on crafted packed files: what they expand, what
// LZSeek reports, and how they fail. Damaged input is compared with the
// tests' straightforward reading, a byte at a time through the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "standin/lz_control.h"
#include "tests/support/SzddReference.h"
#include "tests/support/TestFolder.h"
#include "tests/support/Faults.h"

namespace {

// Builds the 14 bytes that start a packed file: eight of magic, the mode, 'E' and the expanded
// length, lowest byte first. Header(1000) ends in E8 03 00 00. The length is just a claim, so
// tests can make it disagree with the data that follows.
std::string Header(std::uint32_t length, char mode = 'A')
{
    std::string header("SZDD\x88\xF0\x27\x33", 8);
    header += mode;
    header += 'E';
    for (int i = 0; i < 4; ++i)
        header += static_cast<char>((length >> (8 * i)) & 0xFF);
    return header;
}

// A match item: window position and length (3 to 18).
std::string Match(unsigned position, unsigned length)
{
    // The position's low eight bits fill the first byte; its high four bits go to the top of the
    // second, over length - 3 in the low four. Match(4094, 4) is position 0xFFE, so the bytes are
    // FE and F1. Lengths outside 3 to 18 would overwrite the position bits.
    return {static_cast<char>(position & 0xFF), static_cast<char>(((position >> 4) & 0xF0) | (length - 3))};
}

// One flag byte announces up to eight items, lowest bit first: 1 for a literal byte, 0 for a
// two-byte match. Flags(0x07) + "abc" is three literals, after which the data may simply end.
std::string Flags(unsigned bits) { return std::string(1, static_cast<char>(bits)); }

std::string ReferenceExpand(const std::string& body) { return ReadSzddBody(body).expanded; }

// size and copied are kept apart because they come from different places: for a packed file size
// is the header's length, while copied counts the bytes really expanded. Header(1000) over one
// literal gives 1000 and 1.
struct Expansion {
    LONG size = 0;     // LZSeek(handle, 0, 2)
    LONG copied = 0;   // LZCopy's result
    std::string data;  // what LZCopy wrote
};

// Opens C:\IN.DA_ holding bytes, measures it, expands it into C:\OUT.DAT.
Expansion Expand(TestFolder& folder, const std::string& bytes)
{
    folder.Write("C:\\IN.DA_", bytes);
    Expansion result;
    OFSTRUCT in{}, out{};
    char inName[] = "C:\\IN.DA_";
    char outName[] = "C:\\OUT.DAT";
    const INT source = LZOpenFileA(inName, &in, OF_READ);
    EXPECT_GE(source, 0);
    result.size = LZSeek(source, 0, 2);
    // LZCopy starts at the current position, and measuring left that at the end; without this
    // rewind nothing would be copied.
    EXPECT_EQ(0, LZSeek(source, 0, 0));
    const INT target = LZOpenFileA(outName, &out, OF_CREATE);
    EXPECT_GE(target, 0);
    result.copied = LZCopy(source, target);
    LZClose(target);
    LZClose(source);
    EXPECT_EQ(0, standin::OpenHandles());
    EXPECT_EQ(0, standin::OpenLzHandles());
    result.data = folder.Read("C:\\OUT.DAT");
    return result;
}

TEST(Lz, ExpandsCraftedFiles)
{
    const std::string notPacked = "plain text that is not packed at all";
    // The literal is split after \x33 because a hex escape takes in as many hex digits as follow,
    // and 'A' is one. The length of 13 is given since the text holds NULs; it is one byte short of
    // a full header.
    const std::string magicOnly = std::string("SZDD\x88\xF0\x27\x33" "A\0\1\0\0", 13);
    // The window has 4096 bytes, starts as blanks and is first written at 4080. In the case across
    // its end, sixteen literals fill 4080 to 4095 and the write position wraps to 0. Match(4094,
    // 4) then reads "op" from 4094 and 4095, goes on at 0 and 1, where those two bytes have just
    // been written, and so yields "opop".
    const struct Case {
        const char* what;
        std::string file;
        // In the case on flag order, Flags(0x06) makes item 0 a match, items 1 and 2 literals and
        // the rest matches. The first blanks land at 4080 to 4082, x and y at 4083 and 4084, so
        // Match(4082, 3) gives a blank, then xy.
        std::string expanded;
        LONG size;
    } cases[] = {
        {"an empty file is read unchanged", "", "", 0},
        {"a file without the magic is read unchanged", notPacked, notPacked, LONG(notPacked.size())},
        {"a file shorter than the header is read unchanged", magicOnly, magicOnly, 13},
        {"a header alone expands to nothing", Header(0), "", 0},
        {"literals", Header(3) + Flags(0x07) + "abc", "abc", 3},
        {"a match in the blanks the window starts with", Header(5) + Flags(0x00) + Match(0, 5), "     ", 5},
        {"a match at the write position reads 4096 back", Header(3) + Flags(0x00) + Match(4080, 3), "   ", 3},
        {"a match over the bytes it writes repeats them", Header(19) + Flags(0x01) + "a" + Match(4080, 18),
         std::string(19, 'a'), 19},
        {"a match across the window's end", Header(20) + Flags(0xFF) + "abcdefgh" + Flags(0xFF) + "ijklmnop" + Flags(0x00) +
                                                 Match(4094, 4),
         "abcdefghijklmnopopop", 20},
        {"the flag bits are read from the lowest", Header(6) + Flags(0x06) + Match(0, 3) + "xy" + Match(4080, 3) + Match(4082, 3),
         "   xy    xy", 6},
        {"the data ends after a flag byte", Header(2) + Flags(0x03) + "ab" + Flags(0x00), "ab", 2},
        {"the data ends inside a match", Header(2) + Flags(0x03) + "ab" + Match(4080, 3).substr(0, 1), "ab", 2},
        {"data past the header's length is still expanded", Header(2) + Flags(0x0F) + "abcd", "abcd", 2},
        {"a header's length beyond the data bounds only the size", Header(1000) + Flags(0x01) + "a", "a", 1000},
        {"a flag byte with no items", Header(0) + Flags(0xFF), "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        const Expansion result = Expand(folder, c.file);
        EXPECT_EQ(c.expanded, result.data);
        EXPECT_EQ(LONG(c.expanded.size()), result.copied);
        EXPECT_EQ(c.size, result.size);
    }
}

TEST(Lz, DamagedAndLongDataExpandsAsTheWindowSays)
{
    // A fixed seed draws the same bytes on each run, so a failing size and kind can be repeated.
    std::mt19937 random(20240501);
    // Sizes around the blocks of input and output the calls work in, and
    // bytes drawn so that matches land on every part of the window.
    const std::size_t sizes[] = {1, 2, 17, 18, 100, 4095, 4096, 4097, 65535, 65536, 65537, 200000};
    for (std::size_t size : sizes) {
        for (int kind = 0; kind < 3; ++kind) {
            std::string body(size, '\0');
            for (char& byte : body) {
                // kind 0: anything; 1: mostly matches (long output); 2: mostly literals.
                const unsigned value = random() & 0xFF;
                byte = static_cast<char>(value);
            }
            // A flag byte with eight matches takes 1 + 8 * 2 = 17 bytes, hence the step. Read as
            // flags, a kind 1 byte can have only bits 0 and 4 set, so at least six of eight items
            // are matches; a kind 2 byte can have only bits 0 and 5 clear, so at least six are
            // literals. Groups with literals are shorter than 17 bytes, so the planted bytes drift
            // from flags into data. Kind 0 skips the loop.
            for (std::size_t i = 0; kind > 0 && i < size; i += 17)
                body[i] = static_cast<char>(kind == 1 ? (random() & 0x11) : (0xFF & ~(random() & 0x21)));
            SCOPED_TRACE("size " + std::to_string(size) + " kind " + std::to_string(kind));
            TestFolder folder;
            // The header claims 7 bytes whatever the body holds: LZCopy has to expand up to the
            // end of the data, while LZSeek still has to report 7.
            const Expansion result = Expand(folder, Header(7) + body);
            const std::string expected = ReferenceExpand(body);
            // Sizes are compared first and end the test on a mismatch; the contents go through
            // EXPECT_TRUE, which prints only the expression and not two strings of possibly many
            // thousand bytes.
            ASSERT_EQ(expected.size(), result.data.size());
            EXPECT_TRUE(expected == result.data);
            EXPECT_EQ(7, result.size);
        }
    }
}

TEST(Lz, UnknownModeIsRefusedAndLeavesNothingOpen)
{
    TestFolder folder;
    folder.Write("C:\\IN.DA_", Header(3, 'B') + Flags(0x07) + "abc");
    OFSTRUCT reopen{};
    char name[] = "C:\\IN.DA_";
    // The mode is known only once the file is open and its header read, so this refusal has to
    // close the file again; the two counts below check that.
    EXPECT_EQ(LZERROR_UNKNOWNALG, LZOpenFileA(name, &reopen, OF_READ));
    EXPECT_EQ(0, standin::OpenHandles());
    EXPECT_EQ(0, standin::OpenLzHandles());
}

TEST(Lz, SeekAndCopyFromAPosition)
{
    TestFolder folder;
    folder.Write("C:\\IN.DA_", Header(8) + Flags(0xFF) + "abcdefgh");
    folder.Write("C:\\PLAIN.DAT", "0123456789");
    char packedName[] = "C:\\IN.DA_";
    char plainName[] = "C:\\PLAIN.DAT";
    char outName[] = "C:\\OUT.DAT";
    OFSTRUCT reopen{};
    for (char* name : {packedName, plainName}) {
        SCOPED_TRACE(name);
        const INT handle = LZOpenFileA(name, &reopen, OF_READ);
        ASSERT_GE(handle, 0);
        const LONG end = LZSeek(handle, 0, 2);
        EXPECT_EQ(name == packedName ? 8 : 10, end);
        // Origin 1 counts from the current position, which the seek before left at the end: 8 - 3
        // = 5 for the packed file, 10 - 3 = 7 for the plain one.
        EXPECT_EQ(end - 3, LZSeek(handle, -3, 1));
        EXPECT_EQ(LZERROR_BADVALUE, LZSeek(handle, -1, 0));
        EXPECT_EQ(LZERROR_BADVALUE, LZSeek(handle, 0, 3));
        EXPECT_EQ(5, LZSeek(handle, 5, 0));
        const INT out = LZOpenFileA(outName, &reopen, OF_CREATE);
        EXPECT_EQ(end - 5, LZCopy(handle, out));
        LZClose(out);
        LZClose(handle);
        EXPECT_EQ(name == packedName ? "fgh" : "56789", folder.Read("C:\\OUT.DAT"));
    }
    // Only a packed file's length bounds the position.
    const INT packed = LZOpenFileA(packedName, &reopen, OF_READ);
    // Position 8 is the end and still valid; 9 is the first one beyond it. The plain file of 10
    // bytes takes 20, as the file calls allow a position past the end.
    EXPECT_EQ(LZERROR_BADVALUE, LZSeek(packed, 9, 0));
    LZClose(packed);
    const INT plain = LZOpenFileA(plainName, &reopen, OF_READ);
    EXPECT_EQ(20, LZSeek(plain, 20, 0));
    LZClose(plain);
    EXPECT_EQ(LZERROR_BADINHANDLE, LZSeek(12345, 0, 2));
}

TEST(Lz, BadHandlesAndDestinations)
{
    TestFolder folder;
    folder.Write("C:\\IN.DA_", Header(3) + Flags(0x07) + "abc");
    folder.Write("C:\\OTHER.DA_", Header(3) + Flags(0x07) + "xyz");
    folder.Write("C:\\PLAIN.DAT", "plain");
    char in[] = "C:\\IN.DA_", other[] = "C:\\OTHER.DA_", plain[] = "C:\\PLAIN.DAT";
    OFSTRUCT reopen{};
    const INT source = LZOpenFileA(in, &reopen, OF_READ);
    const INT packed = LZOpenFileA(other, &reopen, OF_READ);
    const INT readOnly = LZOpenFileA(plain, &reopen, OF_READ);
    EXPECT_EQ(LZERROR_BADINHANDLE, LZCopy(9999, readOnly));
    EXPECT_EQ(LZERROR_BADOUTHANDLE, LZCopy(source, 9999));
    // An LZ handle stands for a file being unpacked and is no destination, though it is open. The
    // error differs from LZERROR_WRITE below, which comes from a real file handle whose write
    // fails.
    EXPECT_EQ(LZERROR_BADOUTHANDLE, LZCopy(source, packed));
    LZClose(packed);
    LZClose(readOnly);
    LZClose(source);
    // A destination opened for reading cannot be written.
    const INT again = LZOpenFileA(in, &reopen, OF_READ);
    const INT reading = LZOpenFileA(plain, &reopen, OF_READ);
    EXPECT_EQ(LZERROR_WRITE, LZCopy(again, reading));
    LZClose(reading);
    LZClose(again);
    LZClose(9999); // ignored
    EXPECT_EQ("plain", folder.Read("C:\\PLAIN.DAT"));
    EXPECT_EQ(0, standin::OpenHandles());
}

TEST(Lz, AtMostSixteenPackedFilesAreOpen)
{
    TestFolder folder;
    folder.Write("C:\\IN.DA_", Header(0));
    folder.Write("C:\\PLAIN.DAT", "plain");
    char in[] = "C:\\IN.DA_", plain[] = "C:\\PLAIN.DAT";
    OFSTRUCT reopen{};
    std::vector<INT> handles;
    for (int i = 0; i < 16; ++i) {
        handles.push_back(LZOpenFileA(in, &reopen, OF_READ));
        ASSERT_GE(handles.back(), 0);
    }
    EXPECT_EQ(LZERROR_GLOBALLOC, LZOpenFileA(in, &reopen, OF_READ));
    const INT unpacked = LZOpenFileA(plain, &reopen, OF_READ); // not packed: no limit
    EXPECT_GE(unpacked, 0);
    // Sixteen packed files and the plain one make 17: the refused open must not have left its file
    // open.
    EXPECT_EQ(17, standin::OpenHandles());
    LZClose(handles.back());
    handles.back() = LZOpenFileA(in, &reopen, OF_READ);
    EXPECT_GE(handles.back(), 0);
    for (INT handle : handles)
        LZClose(handle);
    LZClose(unpacked);
    EXPECT_EQ(0, standin::OpenHandles());
    EXPECT_EQ(0, standin::OpenLzHandles());
}

TEST(Lz, OpeningFollowsTheFilesRules)
{
    TestFolder folder;
    folder.Write("C:\\IN.DA_", Header(3) + Flags(0x07) + "abc");
    folder.Write("C:\\OLD.DAT", "old contents");
    folder.Write("C:\\LOCKED.DAT", "locked");
    SetFileAttributesA("C:\\LOCKED.DAT", FILE_ATTRIBUTE_READONLY);
    char in[] = "C:\\IN.DA_", old[] = "C:\\OLD.DAT", locked[] = "C:\\LOCKED.DAT", missing[] = "C:\\MISSING.DA_";
    OFSTRUCT reopen{};

    EXPECT_EQ(LZERROR_BADINHANDLE, LZOpenFileA(missing, &reopen, OF_READ));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, reopen.nErrCode);
    EXPECT_EQ(LZERROR_BADINHANDLE, LZOpenFileA(locked, &reopen, OF_CREATE));
    EXPECT_EQ("locked", folder.Read("C:\\LOCKED.DAT"));

    const INT exclusive = LZOpenFileA(in, &reopen, OF_READ | OF_SHARE_EXCLUSIVE);
    ASSERT_GE(exclusive, 0);
    EXPECT_STREQ("C:\\IN.DA_", reopen.szPathName);
    EXPECT_EQ(LZERROR_BADINHANDLE, LZOpenFileA(in, &reopen, OF_READ));
    LZClose(exclusive);

    const INT created = LZOpenFileA(old, &reopen, OF_CREATE | OF_SHARE_EXCLUSIVE);
    ASSERT_GE(created, 0);
    // Read while the handle is still open: the old contents go when the file is created, not when
    // it is written or closed.
    EXPECT_EQ("", folder.Read("C:\\OLD.DAT"));
    LZClose(created);

    // Like the platform's, names that its OFSTRUCT cannot hold are refused.
    std::string longName = "C:\\" + std::string(OFS_MAXPATHNAME - 3, 'X');
    // OFS_MAXPATHNAME is 128 and szPathName has to hold the terminator too, so 127 characters fit
    // and the 128 of longName do not. Both files exist, so the refusal below can't be for a
    // missing file.
    folder.Write(longName.substr(0, OFS_MAXPATHNAME - 1), "fits");
    std::string fits = longName.substr(0, OFS_MAXPATHNAME - 1);
    folder.Write(longName, "too long");
    const INT fitting = LZOpenFileA(&fits[0], &reopen, OF_READ);
    EXPECT_GE(fitting, 0);
    LZClose(fitting);
    EXPECT_EQ(LZERROR_BADINHANDLE, LZOpenFileA(&longName[0], &reopen, OF_READ));
    EXPECT_EQ(0, standin::OpenHandles());
}

TEST(Lz, FaultsGiveTheCallsErrors)
{
    // The two ReadFile rows show which call does which read: the first fetches the header during
    // LZOpenFileA, so failing it stops the open; the second belongs to LZCopy, after the open and
    // the seek have succeeded. The rows for LZSeek and LZClose expect the copy to go on unharmed.
    const struct Case {
        standin::Fault fault;
        INT faultResult;  // what an injected LZ fault returns (0: the call's usual error)
        INT opened;       // LZOpenFileA's result for the source (0: a handle)
        LONG size;        // LZSeek(source, 0, 2)
        LONG copied;      // LZCopy's result
    } cases[] = {
        {Failing("LZOpenFileA"), 0, LZERROR_BADINHANDLE, 0, 0},
        {Failing("LZOpenFileA"), LZERROR_GLOBALLOC, LZERROR_GLOBALLOC, 0, 0},
        {Failing("CreateFileA", 1, "IN.DA_"), 0, LZERROR_BADINHANDLE, 0, 0},
        {Failing("ReadFile"), 0, LZERROR_READ, 0, 0},
        {Failing("LZSeek"), 0, 0, LZERROR_BADINHANDLE, 3},
        {Failing("LZCopy"), 0, 0, 3, LZERROR_READ},
        {Failing("ReadFile", 2), 0, 0, 3, LZERROR_READ},
        {Failing("WriteFile"), 0, 0, 3, LZERROR_WRITE},
        {Failing("LZClose"), 0, 0, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault.function + " #" + std::to_string(c.fault.nth));
        TestFolder folder;
        folder.Write("C:\\IN.DA_", Header(3) + Flags(0x07) + "abc");
        standin::SetLzFaultResult(c.faultResult);
        standin::FailCall(c.fault);
        char in[] = "C:\\IN.DA_", out[] = "C:\\OUT.DAT";
        OFSTRUCT reopen{};
        const INT source = LZOpenFileA(in, &reopen, OF_READ);
        if (c.opened < 0) {
            EXPECT_EQ(c.opened, source);
        } else {
            ASSERT_GE(source, 0);
            EXPECT_EQ(c.size, LZSeek(source, 0, 2));
            LZSeek(source, 0, 0);
            const INT target = LZOpenFileA(out, &reopen, OF_CREATE);
            ASSERT_GE(target, 0);
            EXPECT_EQ(c.copied, LZCopy(source, target));
            LZClose(target);
            LZClose(source);
        }
        EXPECT_EQ(0, standin::OpenHandles());
        EXPECT_EQ(0, standin::OpenLzHandles());
    }
}

// A file opened by the file calls, as the HFILE that LZInit takes.
HFILE OpenForLz(const char* name, DWORD access = GENERIC_READ, DWORD disposition = OPEN_EXISTING)
{
    // Readers share with each other, so a test may open IN.DA_ many times at once; a file opened
    // for writing is shared with nobody.
    const DWORD share = access == GENERIC_READ ? FILE_SHARE_READ : 0;
    const HANDLE file = CreateFileA(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, file) << name;
    // HFILE is an int and HANDLE a pointer, so the value passes through INT_PTR to be narrowed as
    // an integer. The tests widen it the same way for CloseHandle.
    return static_cast<HFILE>(reinterpret_cast<INT_PTR>(file));
}

TEST(Lz, InitTakesAFileOpenedByTheFileCalls)
{
    // Packed, a file gets an LZ handle of its own; not packed, it keeps its
    // HFILE, read from its start whatever was read of it before. Either way
    // LZClose closes the file, and the destination of LZCopy may be an
    // HFILE of a file opened for writing.
    const struct Case {
        const char* what;
        std::string file;
        std::string expanded;
        LONG size;
        bool packed;
    } cases[] = {
        {"packed", Header(3) + Flags(0x07) + "abc", "abc", 3, true},
        {"not packed", "plain text, longer than a header", "plain text, longer than a header", 32, false},
        {"shorter than a header", "short", "short", 5, false},
        {"empty", "", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        folder.Write("C:\\IN.DA_", c.file);
        const HFILE file = OpenForLz("C:\\IN.DA_");
        const INT handle = LZInit(file);
        if (c.packed) {
            EXPECT_GE(handle, 0x400);
            EXPECT_LT(handle, 0x410);
        } else {
            EXPECT_EQ(file, handle);
        }
        // Copied at once: from the start, not from after the header read.
        const HFILE out = OpenForLz("C:\\OUT.DAT", GENERIC_WRITE, CREATE_ALWAYS);
        EXPECT_EQ(LONG(c.expanded.size()), LZCopy(handle, out));
        CloseHandle(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(out)));
        EXPECT_EQ(c.size, LZSeek(handle, 0, 2));
        // Closes the file under the handle as well. After an accepted LZInit the caller must not
        // also call CloseHandle on file.
        LZClose(handle);
        EXPECT_EQ(c.expanded, folder.Read("C:\\OUT.DAT"));
        EXPECT_EQ(0, standin::OpenHandles());
        EXPECT_EQ(0, standin::OpenLzHandles());
    }
}

TEST(Lz, InitRefusesAndLeavesTheFileOpen)
{
    TestFolder folder;
    folder.Write("C:\\IN.DA_", Header(3) + Flags(0x07) + "abc");
    folder.Write("C:\\ODD.DA_", Header(3, 'B') + Flags(0x07) + "abc");
    const struct Case {
        const char* what;
        const char* name;
        INT faultResult; // an injected fault's result (0: no fault; -1: the default)
        INT result;
    } cases[] = {
        {"an unknown method", "C:\\ODD.DA_", 0, LZERROR_UNKNOWNALG},
        {"a fault, by default", "C:\\IN.DA_", -1, LZERROR_GLOBALLOC},
        {"a fault with its result", "C:\\IN.DA_", LZERROR_READ, LZERROR_READ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A table value of -1 asks for the fault with result 0, which leaves LZInit its usual
        // error, LZERROR_GLOBALLOC. Zero cannot say so itself because it marks the row without a
        // fault.
        if (c.faultResult != 0) {
            standin::SetLzFaultResult(c.faultResult == -1 ? 0 : c.faultResult);
            standin::FailCall(Failing("LZInit", 1, "IN.DA_"));
        }
        const HFILE file = OpenForLz(c.name);
        EXPECT_EQ(c.result, LZInit(file));
        // The one open file is the caller's: a refused LZInit takes no ownership, so CloseHandle
        // below must still succeed on it.
        EXPECT_EQ(1, standin::OpenHandles());
        EXPECT_EQ(0, standin::OpenLzHandles());
        EXPECT_TRUE(CloseHandle(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(file))));
        standin::ClearFaults();
    }
    // Not a file: a value never given, and a file already closed.
    EXPECT_EQ(LZERROR_BADINHANDLE, LZInit(12345));
    const HFILE closed = OpenForLz("C:\\IN.DA_");
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(closed)));
    EXPECT_EQ(LZERROR_BADINHANDLE, LZInit(closed));

    // The seventeenth packed file: no room, and its file stays open.
    std::vector<INT> handles;
    for (int i = 0; i < 16; ++i)
        handles.push_back(LZInit(OpenForLz("C:\\IN.DA_")));
    const HFILE seventeenth = OpenForLz("C:\\IN.DA_");
    EXPECT_EQ(LZERROR_GLOBALLOC, LZInit(seventeenth));
    EXPECT_EQ(17, standin::OpenHandles());
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(seventeenth)));
    for (INT handle : handles)
        LZClose(handle);
    EXPECT_EQ(0, standin::OpenHandles());
}

TEST(Lz, FileHandlesAreNeverTakenForPackedFiles)
{
    // An HFILE whose value were a packed file's LZ handle would be read as
    // that packed file. File handles skip those values, however many files
    // are opened.
    TestFolder folder;
    folder.Write("C:\\IN.DA_", Header(3) + Flags(0x07) + "abc");
    folder.Write("C:\\PLAIN.DAT", "plain");
    const INT packed = LZInit(OpenForLz("C:\\IN.DA_"));
    ASSERT_EQ(0x400, packed);
    // The plain file is closed in each round, so the 300 opens test how handle values advance, not
    // how many files can be open at once.
    for (int i = 0; i < 300; ++i) {
        const HFILE plain = OpenForLz("C:\\PLAIN.DAT");
        ASSERT_TRUE(plain < 0x400 || plain >= 0x410) << plain;
        ASSERT_EQ(plain, LZInit(plain));
        LZClose(plain);
    }
    EXPECT_EQ(1, standin::OpenHandles());
    LZClose(packed);
}

TEST(Lz, CopyWritesToAFileNeverToAPackedFilesHandle)
{
    TestFolder folder;
    folder.Write("C:\\IN.DA_", Header(3) + Flags(0x07) + "abc");
    folder.Write("C:\\OTHER.DA_", Header(3) + Flags(0x07) + "xyz");
    const INT source = LZInit(OpenForLz("C:\\IN.DA_"));
    const INT other = LZInit(OpenForLz("C:\\OTHER.DA_"));
    EXPECT_EQ(LZERROR_BADOUTHANDLE, LZCopy(source, other));
    EXPECT_EQ(LZERROR_BADOUTHANDLE, LZCopy(source, 12345));
    const HFILE reading = OpenForLz("C:\\OTHER.DA_", GENERIC_READ, OPEN_EXISTING);
    EXPECT_EQ(LZERROR_BADINHANDLE, LZCopy(12345, reading));
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(reading)));
    LZClose(other);
    LZClose(source);
    EXPECT_EQ(0, standin::OpenHandles());
}

} // namespace
