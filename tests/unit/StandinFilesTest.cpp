// What the system relies on of the platform's file calls, held by the stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/Platform.h"
#include "standin/copy_control.h"
#include "tests/support/PathOfLength.h"
#include "tests/support/TestFolder.h"

namespace {

// The names of a listing, sorted, one blank between them.
std::string Sorted(const std::string& listing)
{
    std::vector<std::string> names;
    std::istringstream words(listing);
    for (std::string name; words >> name;)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    std::string sorted;
    for (const auto& name : names)
        sorted += (sorted.empty() ? "" : " ") + name;
    return sorted;
}

// Shortens CreateFileA for the tests. With the default OPEN_EXISTING a missing file makes the call
// fail instead of being created. Failure is INVALID_HANDLE_VALUE, not null, and a handle that is
// returned must be closed by the caller.
HANDLE Open(const char* name, DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING)
{
    return CreateFileA(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(StandinFiles, NamesResolveWithoutRegardToCase)
{
    // The files are laid out in one case and asked for in another, in the folder part as well as
    // in the file name, so both parts of a path have to be matched without regard to case.
    TestFolder folder;
    folder.Write("C:\\MEDIA\\DISK1.FIX", "");
    folder.Write("C:\\MEDIA\\Data.Pa1_", "part");
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("c:\\media\\disk1.fix"));
    const HANDLE file = Open("C:\\Media\\DATA.PA1_", GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    char bytes[8];
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, bytes, sizeof bytes, &read, nullptr));
    // ReadFile adds no closing zero. The string is therefore built from the count it reports, 4
    // here, and not from the 8 bytes of the buffer.
    EXPECT_EQ("part", std::string(bytes, read));
    CloseHandle(file);

    // A new name goes into the existing folder, keeping the case it is given.
    const HANDLE created = Open("c:\\media\\New.Txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(INVALID_HANDLE_VALUE, created);
    CloseHandle(created);
    EXPECT_TRUE(DeleteFileA("C:\\MEDIA\\DISK1.fix"));
    // The source is found as data.pa1_ although it is stored as Data.Pa1_, and the target takes
    // the spelling given in this call, DATA.PA1.
    EXPECT_TRUE(MoveFileExA("C:\\media\\data.pa1_", "C:\\MEDIA\\DATA.PA1", MOVEFILE_REPLACE_EXISTING));
    const std::string media = folder.Root() + "/c/MEDIA/";
    EXPECT_TRUE(std::filesystem::exists(media + "New.Txt"));
    EXPECT_TRUE(std::filesystem::exists(media + "DATA.PA1"));
    EXPECT_FALSE(std::filesystem::exists(media + "Data.Pa1_"));
    EXPECT_FALSE(std::filesystem::exists(media + "DISK1.FIX"));
}

// NEW.TMP has to outlive the refused move and the refused copy, since the same file replaces
// MAIN.EXE at the end, once the attribute is cleared.
TEST(StandinFiles, AReadOnlyFileCannotBeWrittenDeletedOrReplaced)
{
    TestFolder folder;
    folder.Write("C:\\App\\MAIN.EXE", "old");
    folder.Write("C:\\App\\NEW.TMP", "new");
    ASSERT_TRUE(SetFileAttributesA("C:\\App\\MAIN.EXE", FILE_ATTRIBUTE_READONLY));
    // The comparison is for the whole value, so no other attribute bit may be reported beside the
    // read-only one.
    EXPECT_EQ(FILE_ATTRIBUTE_READONLY, GetFileAttributesA("C:\\App\\MAIN.EXE"));

    EXPECT_EQ(INVALID_HANDLE_VALUE, Open("C:\\App\\MAIN.EXE", GENERIC_WRITE, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    // CREATE_ALWAYS would empty an existing file. The refusal must come before that happens, which
    // the check for "old" further down confirms.
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open("C:\\App\\MAIN.EXE", GENERIC_WRITE, 0, CREATE_ALWAYS));
    EXPECT_FALSE(DeleteFileA("C:\\App\\MAIN.EXE"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_FALSE(MoveFileExA("C:\\App\\NEW.TMP", "C:\\App\\MAIN.EXE", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    // FALSE allows CopyFileA to overwrite an existing target, so the copy fails because of the
    // attribute and not because the name is taken.
    EXPECT_FALSE(CopyFileA("C:\\App\\NEW.TMP", "C:\\App\\MAIN.EXE", FALSE));
    EXPECT_EQ("old", folder.Read("C:\\App\\MAIN.EXE"));

    // It can still be read, and renamed away; once normal, it can be replaced.
    const HANDLE reader = Open("C:\\App\\MAIN.EXE", GENERIC_READ, FILE_SHARE_READ);
    EXPECT_NE(INVALID_HANDLE_VALUE, reader);
    CloseHandle(reader);
    ASSERT_TRUE(SetFileAttributesA("C:\\App\\MAIN.EXE", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, GetFileAttributesA("C:\\App\\MAIN.EXE"));
    EXPECT_TRUE(MoveFileExA("C:\\App\\NEW.TMP", "C:\\App\\MAIN.EXE", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ("new", folder.Read("C:\\App\\MAIN.EXE"));
}

// Two opens must agree in both directions: the first's share mode has to allow the second's
// access, and the second's share mode has to allow the access the first already holds. In the last
// row the writer shares reading and the reader shares writing, so both stay open.
TEST(StandinFiles, ShareModesRuleWhoElseMayOpen)
{
    TestFolder folder;
    folder.Write("C:\\F.DAT", "x");
    const struct {
        DWORD access, share; // the first open
        DWORD secondAccess, secondShare;
        bool secondOpens;
    } cases[] = {
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, 0, false},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, 0, false}, // would deny the first reader
        {GENERIC_WRITE, 0, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
        {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
    };
    for (const auto& c : cases) {
        const HANDLE first = Open("C:\\F.DAT", c.access, c.share);
        ASSERT_NE(INVALID_HANDLE_VALUE, first);
        const HANDLE second = Open("C:\\f.dat", c.secondAccess, c.secondShare);
        EXPECT_EQ(c.secondOpens, second != INVALID_HANDLE_VALUE) << c.access << "/" << c.share << " then "
                                                                 << c.secondAccess << "/" << c.secondShare;
        // A second handle is closed at once, so that the delete and the rename below meet the
        // first one alone. After a refusal the last error is read before those two calls can
        // replace it.
        if (second != INVALID_HANDLE_VALUE)
            CloseHandle(second);
        else
            EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
        // An open file is neither deleted nor renamed.
        EXPECT_FALSE(DeleteFileA("C:\\F.DAT"));
        EXPECT_FALSE(MoveFileExA("C:\\F.DAT", "C:\\G.DAT", MOVEFILE_REPLACE_EXISTING));
        // Each row must end with the file closed, or the next row's first open would be judged
        // against this one.
        CloseHandle(first);
    }
    // Neither the successful opens nor the refused ones may leave a handle counted. The delete
    // that follows works only because nothing holds the file any more.
    EXPECT_EQ(0, standin::OpenHandles());
    EXPECT_TRUE(DeleteFileA("C:\\F.DAT"));
}

TEST(StandinFiles, AHandleWithoutDataAccessTakesNoPartInSharing)
{
    // Opened with access 0 (to ask about the file), a handle is neither
    // refused by the share modes of others nor refuses anyone by its own.
    TestFolder folder;
    folder.Write("C:\\F.DAT", "x");
    const HANDLE asking = Open("C:\\F.DAT", 0, 0);
    ASSERT_NE(INVALID_HANDLE_VALUE, asking);
    const HANDLE reader = Open("C:\\F.DAT", GENERIC_READ, 0);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    const HANDLE again = Open("C:\\F.DAT", 0, 0);
    EXPECT_NE(INVALID_HANDLE_VALUE, again);
    // A second reader meets the first one's share mode.
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open("C:\\F.DAT", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    char byte;
    DWORD read = 0;
    EXPECT_FALSE(ReadFile(asking, &byte, 1, &read, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    CloseHandle(again);
    CloseHandle(reader);
    CloseHandle(asking);
    EXPECT_EQ(0, standin::OpenHandles());
}

TEST(StandinFiles, FaultsHitTheChosenCallAndCallsAreCounted)
{
    TestFolder folder;
    folder.Write("C:\\A.DAT", "");
    folder.Write("C:\\B.DAT", "");
    // The 2 counts WriteFile calls on B.DAT alone. The calls below go a, b, a, b, b, so the fourth
    // call overall fails and the second one on A.DAT passes.
    standin::FailCall({"WriteFile", 2, false, "B.DAT", ERROR_WRITE_FAULT});
    const HANDLE a = Open("C:\\A.DAT", GENERIC_WRITE, 0);
    const HANDLE b = Open("C:\\B.DAT", GENERIC_WRITE, 0);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(a, "1", 1, &written, nullptr));
    EXPECT_TRUE(WriteFile(b, "1", 1, &written, nullptr));
    EXPECT_TRUE(WriteFile(a, "2", 1, &written, nullptr));
    EXPECT_FALSE(WriteFile(b, "2", 1, &written, nullptr)); // the second call on B.DAT
    EXPECT_EQ(static_cast<DWORD>(ERROR_WRITE_FAULT), GetLastError());
    EXPECT_TRUE(WriteFile(b, "3", 1, &written, nullptr)); // only that one
    // The failed call is counted too: two on A.DAT and three on B.DAT.
    EXPECT_EQ(5, standin::CallCount("WriteFile"));
    CloseHandle(a);
    CloseHandle(b);
    EXPECT_EQ("12", folder.Read("C:\\A.DAT"));
    // The failed write left no byte and did not move the file position, so "3" follows directly
    // after "1".
    EXPECT_EQ("13", folder.Read("C:\\B.DAT"));
}

TEST(StandinFiles, GetFileSizeGivesTheHighWordApart)
{
    // Files as large as these are sparse on the host: they take no room.
    TestFolder folder;
    const struct Case {
        std::uint64_t size;
        DWORD low, high;
    } cases[] = {
        {0, 0, 0}, {1, 1, 0}, {0xFFFFFFFEull, 0xFFFFFFFEu, 0},
        {0xFFFFFFFFull, 0xFFFFFFFFu, 0}, // the low word of a failure, yet no failure
        {0x100000000ull, 0, 1}, {0x100000001ull, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        folder.Write("C:\\BIG.DAT", "");
        ASSERT_EQ(0, ::truncate(standin::HostPath("C:\\BIG.DAT").c_str(), static_cast<off_t>(c.size)));
        const HANDLE file = Open("C:\\BIG.DAT", GENERIC_READ, FILE_SHARE_READ);
        SetLastError(ERROR_GEN_FAILURE);
        DWORD high = 0xDEAD;
        EXPECT_EQ(c.low, GetFileSize(file, &high));
        EXPECT_EQ(c.high, high);
        if (c.low == INVALID_FILE_SIZE) {
            EXPECT_EQ(static_cast<DWORD>(NO_ERROR), GetLastError());
        }
        EXPECT_EQ(c.low, GetFileSize(file, nullptr)); // the low word alone
        CloseHandle(file);
    }
    EXPECT_EQ(INVALID_FILE_SIZE, GetFileSize(reinterpret_cast<HANDLE>(0x1234), nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

TEST(StandinFiles, CopiesCutShortReportSuccessOrTheirError)
{
    TestFolder folder;
    folder.Drive('A');
    folder.Write("A:\\DATA.BIN", "0123456789");
    folder.SetWriteTime("A:\\DATA.BIN", Ticks(1998, 1, 2));
    folder.Write("A:\\DATA.TXT", "012");
    folder.Write("A:\\OTHER.BIN", "0123456789");
    standin::CutCopies("DATA", 4);
    const struct Case {
        const char* source;
        const char* copied;
    } cases[] = {
        {"A:\\DATA.BIN", "0123"},
        {"A:\\DATA.TXT", "012"},          // shorter than the cut: whole
        {"A:\\OTHER.BIN", "0123456789"}, // another name: whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        SetLastError(ERROR_GEN_FAILURE);
        EXPECT_TRUE(CopyFileA(c.source, "C:\\COPY.BIN", FALSE));
        EXPECT_EQ(c.copied, folder.Read("C:\\COPY.BIN"));
    }
    // A cut copy keeps the source's time, as a whole one does.
    ASSERT_TRUE(CopyFileA("A:\\DATA.BIN", "C:\\COPY.BIN", FALSE));
    EXPECT_EQ(Ticks(1998, 1, 2), folder.WriteTime("C:\\COPY.BIN"));

    // A copy that fails midway (its disk full) leaves what it wrote.
    standin::CutCopies("DATA.BIN", 0, ERROR_DISK_FULL);
    EXPECT_FALSE(CopyFileA("A:\\DATA.BIN", "C:\\FULL.BIN", FALSE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), GetLastError());
    EXPECT_EQ("", folder.Read("C:\\FULL.BIN"));
    EXPECT_TRUE(CopyFileA("A:\\OTHER.BIN", "C:\\FULL.BIN", FALSE));

    standin::Reset();
    folder.Drive('A');
    folder.Drive('C');
    EXPECT_TRUE(CopyFileA("A:\\DATA.BIN", "C:\\COPY.BIN", FALSE));
    EXPECT_EQ("0123456789", folder.Read("C:\\COPY.BIN"));
    EXPECT_EQ(0, standin::OpenHandles());
}

TEST(StandinFiles, GetTempFileNameTakesAFolderOfAtMost246Characters)
{
    // MAX_PATH - 14: what is left holds "\", three of prefix, four digits
    // and ".TMP". A longer folder is refused (ERROR_BUFFER_OVERFLOW), even
    // though its name would still fit, and nothing is created.
    for (const std::size_t length : {245u, 246u, 247u}) {
        SCOPED_TRACE(length);
        TestFolder folder;
        const std::string directory = PathOfLength(length, "C:\\APP", "TEMP");
        folder.MakeDirectory(directory);
        char name[MAX_PATH] = "unchanged";
        const UINT number = GetTempFileNameA(directory.c_str(), "zuo", 0, name);
        if (length <= 246) {
            ASSERT_NE(0u, number);
            EXPECT_EQ(directory + "\\zuo", std::string(name).substr(0, length + 4));
            EXPECT_EQ(".TMP", std::string(name).substr(std::strlen(name) - 4));
            EXPECT_LE(std::strlen(name), 258u);
            EXPECT_EQ("", folder.Read(name));
            EXPECT_EQ(std::string(name).substr(length + 1), folder.Listing(directory));
        } else {
            EXPECT_EQ(0u, number);
            EXPECT_EQ(111u /* ERROR_BUFFER_OVERFLOW */, GetLastError());
            EXPECT_EQ("", folder.Listing(directory));
        }
        EXPECT_EQ(0, standin::OpenHandles());
    }
}

TEST(StandinFiles, TimesAreKeptAndTravelWithARename)
{
    TestFolder folder;
    folder.Write("C:\\T.TMP", "x");
    const std::uint64_t ticks = Ticks(1998, 3, 7, 9, 5, 2);
    // A FILETIME holds the 64-bit tick count as two halves, the low 32 bits first.
    const FILETIME stamp{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    const HANDLE file = Open("C:\\T.TMP", GENERIC_WRITE, 0);
    ASSERT_TRUE(SetFileTime(file, &stamp, &stamp, &stamp));
    CloseHandle(file);
    ASSERT_TRUE(MoveFileExA("C:\\T.TMP", "C:\\T.DAT", MOVEFILE_REPLACE_EXISTING));
    const HANDLE moved = Open("C:\\T.DAT", GENERIC_READ, FILE_SHARE_READ);
    FILETIME creation{}, write{};
    // The last-access time is not asked for, which the null in the middle says.
    ASSERT_TRUE(GetFileTime(moved, &creation, nullptr, &write));
    CloseHandle(moved);
    EXPECT_EQ(0, CompareFileTime(&stamp, &creation));
    EXPECT_EQ(0, CompareFileTime(&stamp, &write));
}

TEST(StandinFiles, ACreationTimeIsTheFilesOwn)
{
    // Told apart from the last-write time, so that a time taken from the
    // wrong one shows: a file laid out by a test, one the stand-in makes,
    // each after its last-write time is set, after SetFileTime of the
    // creation time alone, and after a rename.
    TestFolder folder;
    // Gives the creation and the last-write time, in that order, as 64-bit numbers that can be
    // compared directly. The file is opened for reading only, so asking does not write to it.
    auto times = [](const char* name) {
        const HANDLE file = Open(name, GENERIC_READ, FILE_SHARE_READ);
        EXPECT_NE(INVALID_HANDLE_VALUE, file) << name;
        FILETIME creation{}, write{};
        EXPECT_TRUE(GetFileTime(file, &creation, nullptr, &write));
        CloseHandle(file);
        // The high half is widened before the shift; shifting a 32-bit value by 32 places is
        // undefined.
        auto ticks = [](const FILETIME& t) { return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
        return std::make_pair(ticks(creation), ticks(write));
    };
    const std::uint64_t old = Ticks(1997, 5, 1);
    folder.Write("C:\\LAID.DAT", "x");
    folder.SetWriteTime("C:\\LAID.DAT", old);
    const auto laid = times("C:\\LAID.DAT");
    EXPECT_EQ(old, laid.second);
    // Only the last-write time was moved back to 1997. A creation time copied from it would be
    // equal to it and fail here.
    EXPECT_GT(laid.first, old);
    EXPECT_EQ(laid, times("C:\\LAID.DAT")); // the same when asked again

    const HANDLE made = Open("C:\\MADE.DAT", GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(INVALID_HANDLE_VALUE, made);
    const FILETIME stamp{static_cast<DWORD>(old), static_cast<DWORD>(old >> 32)};
    // The null pointers leave the creation and last-access times as they are, so only the
    // last-write time changes.
    EXPECT_TRUE(SetFileTime(made, nullptr, nullptr, &stamp));
    CloseHandle(made);
    const auto madeTimes = times("C:\\MADE.DAT");
    EXPECT_EQ(old, madeTimes.second);
    EXPECT_GT(madeTimes.first, old);

    // This is earlier than the 1997 write time, so the two values stay distinct and a mix-up would
    // show in the pair compared below.
    const std::uint64_t born = Ticks(1996, 1, 1);
    const FILETIME creation{static_cast<DWORD>(born), static_cast<DWORD>(born >> 32)};
    const HANDLE again = Open("C:\\LAID.DAT", GENERIC_WRITE, 0);
    EXPECT_TRUE(SetFileTime(again, &creation, nullptr, nullptr));
    CloseHandle(again);
    EXPECT_EQ(std::make_pair(born, old), times("C:\\LAID.DAT"));

    // Renamed, a file keeps its creation time; the name freed takes none along.
    folder.Write("C:\\OTHER.DAT", "y");
    const auto other = times("C:\\OTHER.DAT");
    // LAID.DAT has the 1996 creation time at this point. After the move the name must show the
    // times of OTHER.DAT, so nothing of the replaced file may stick to it.
    ASSERT_TRUE(MoveFileExA("C:\\OTHER.DAT", "C:\\LAID.DAT", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(other, times("C:\\LAID.DAT"));
}

TEST(StandinFiles, ACopyOntoItselfIsASharingViolationByWhateverName)
{
    // The copy holds its source open for reading while it opens the target
    // for writing, so the source itself, however it is named, refuses.
    TestFolder folder;
    folder.Write("C:\\App\\Data\\F.DAT", "contents");
    std::filesystem::create_hard_link(folder.Root() + "/c/App/Data/F.DAT", folder.Root() + "/c/App/Data/LINK.DAT");
    for (const char* target : {"C:\\App\\Data\\F.DAT", "c:\\app\\data\\f.dat", "C:/App/Data/F.DAT",
                               "C:\\App\\.\\Data\\F.DAT", "C:\\App\\Other\\..\\Data\\F.DAT", "C:\\App\\Data\\LINK.DAT"}) {
        SCOPED_TRACE(target);
        SetLastError(0);
        EXPECT_FALSE(CopyFileA("C:\\App\\Data\\F.DAT", target, FALSE));
        EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
        // Told to keep an existing target, the copy fails before it looks.
        EXPECT_FALSE(CopyFileA("C:\\App\\Data\\F.DAT", target, TRUE));
        EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_EXISTS), GetLastError());
        EXPECT_EQ("contents", folder.Read("C:\\App\\Data\\F.DAT"));
    }
    // A file beside it, of a name one byte shorter or longer, is another file;
    // so is the link's name once it names a file of its own.
    for (const char* target : {"C:\\App\\Data\\F.DA", "C:\\App\\Data\\F.DATA", "C:\\App\\Data\\LINK.DAT"}) {
        SCOPED_TRACE(target);
        std::filesystem::remove(standin::HostPath(target));
        folder.Write(target, "other");
        EXPECT_TRUE(CopyFileA("C:\\App\\Data\\F.DAT", target, FALSE));
        EXPECT_EQ("contents", folder.Read(target));
    }
    EXPECT_EQ("contents", folder.Read("C:\\App\\Data\\F.DAT"));
    EXPECT_EQ(0, standin::OpenHandles());
}

TEST(StandinFiles, AFileMovedOntoANameTakesTheNamesCase)
{
    // As the platform: a file that replaces one whose name differs only in
    // case, or that is renamed onto itself, comes to carry the new name's
    // case; the folders on the way keep theirs.
    const struct {
        const char* existing;   // in C:\App, or null
        const char* moved;      // the name the file is moved to
        DWORD flags;
        bool moves;
        const char* listing;    // of C:\App afterwards
    } cases[] = {
        {"readme.txt", "c:\\app\\README.TXT", MOVEFILE_REPLACE_EXISTING, true, "README.TXT"},
        {"README.TXT", "C:\\App\\ReadMe.Txt", MOVEFILE_REPLACE_EXISTING, true, "ReadMe.Txt"},
        {"README.TXT", "C:\\App\\README.TXT", MOVEFILE_REPLACE_EXISTING, true, "README.TXT"},
        {"README.TXT", "C:/App/readme.txt", MOVEFILE_REPLACE_EXISTING, true, "readme.txt"},
        {nullptr, "C:\\App\\ReadMe.Txt", 0, true, "ReadMe.Txt"},
        {"readme.txt", "C:\\App\\README.TXT", 0, false, "NEW.TMP readme.txt"},
        // A double-byte character whose trail byte looks like a letter is
        // another name: nothing is replaced.
        {"\x81\x41.TXT", "C:\\App\\\x81\x61.TXT", 0, true, "\x81\x41.TXT \x81\x61.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moved);
        TestFolder folder;
        if (c.existing != nullptr)
            folder.Write(std::string("C:\\App\\") + c.existing, "old");
        folder.Write("C:\\App\\NEW.TMP", "new");
        EXPECT_EQ(c.moves, MoveFileExA("C:\\App\\NEW.TMP", c.moved, c.flags) != FALSE);
        EXPECT_EQ(c.listing, Sorted(folder.Listing("C:\\App")));
        EXPECT_EQ(c.moves ? "new" : "old", folder.Read(c.moved));
        if (!c.moves) {
            EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
        }
    }

    // Renamed onto itself in another case, a file keeps its contents and
    // creation time, with or without leave to replace.
    for (DWORD flags : {0u, MOVEFILE_REPLACE_EXISTING}) {
        TestFolder folder;
        folder.Write("C:\\App\\readme.txt", "text");
        const HANDLE file = Open("C:\\App\\readme.txt", GENERIC_WRITE, 0);
        const std::uint64_t born = Ticks(1996, 1, 1);
        const FILETIME creation{static_cast<DWORD>(born), static_cast<DWORD>(born >> 32)};
        ASSERT_TRUE(SetFileTime(file, &creation, nullptr, nullptr));
        CloseHandle(file);
        EXPECT_TRUE(MoveFileExA("C:\\App\\readme.txt", "C:\\App\\ReadMe.TXT", flags));
        EXPECT_EQ("ReadMe.TXT", folder.Listing("C:\\App"));
        EXPECT_EQ("text", folder.Read("C:\\App\\ReadMe.TXT"));
        const HANDLE moved = Open("C:\\App\\README.TXT", GENERIC_READ, FILE_SHARE_READ);
        FILETIME after{};
        ASSERT_TRUE(GetFileTime(moved, &after, nullptr, nullptr));
        CloseHandle(moved);
        EXPECT_EQ(0, CompareFileTime(&creation, &after));
        EXPECT_TRUE(MoveFileA("C:\\App\\README.TXT", "C:\\App\\readme.txt"));
        EXPECT_EQ("readme.txt", folder.Listing("C:\\App"));
    }
}

TEST(StandinFiles, NamesMatchInCaseOnlyOutsideDoubleByteCharacters)
{
    // 0x81 0x41 and 0x81 0x61 are two characters of code page 949 (so are
    // 0xFE 0x41 and 0xFE 0x61); an ASCII letter after a byte that leads no
    // character (0x80, 0xFF, or a trail byte) matches in either case.
    TestFolder folder;
    const struct {
        const char* name;     // laid out in C:\Media
        const char* lookedUp; // opened as
        bool found;
    } cases[] = {
        {"\x81\x41.DAT", "c:\\media\\\x81\x41.dat", true},
        {"\x81\x41.DAT", "C:\\Media\\\x81\x61.DAT", false},
        {"\xFE\x61.DAT", "C:\\Media\\\xFE\x41.DAT", false},
        {"\x80" "A.DAT", "C:\\Media\\\x80" "a.dat", true},
        {"\xFF" "a.DAT", "C:\\Media\\\xFF" "A.dat", true},
        {"x\x81\x81" "A.DAT", "C:\\Media\\X\x81\x81" "a.dat", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lookedUp);
        folder.Write(std::string("C:\\Media\\") + c.name, c.name);
        const HANDLE file = Open(c.lookedUp, GENERIC_READ, FILE_SHARE_READ);
        EXPECT_EQ(c.found, file != INVALID_HANDLE_VALUE);
        if (file == INVALID_HANDLE_VALUE) {
            EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(c.lookedUp));
            // Made under the other character, it is a file of its own.
            const HANDLE made = Open(c.lookedUp, GENERIC_WRITE, 0, CREATE_NEW);
            EXPECT_NE(INVALID_HANDLE_VALUE, made);
            CloseHandle(made);
            EXPECT_EQ(c.name, folder.Read(std::string("C:\\Media\\") + c.name));
            continue;
        }
        char bytes[64];
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(file, bytes, sizeof bytes, &read, nullptr));
        CloseHandle(file);
        EXPECT_EQ(c.name, std::string(bytes, read));
    }
}

} // namespace
