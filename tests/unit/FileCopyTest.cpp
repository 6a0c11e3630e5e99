// Putting a file in place: plain copies, expansions, the '_' rule, times and
// attributes, and the installed file left exactly as it was whatever call
// fails before the new file is put in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <unistd.h>

#include "common/Platform.h"
#include "engine/io/File.h"
#include "engine/io/FileCopy.h"
#include "engine/io/TempBeside.h"
#include "standin/copy_control.h"
#include "standin/lz_control.h"
#include "standin/system_control.h"
#include "tests/support/TestFolder.h"
#include "tests/support/Faults.h"
#include "tests/support/PathOfLength.h"

namespace {

constexpr const char* kPacked = "A:\\GAME.EX_";
constexpr const char* kInstalled = "C:\\App\\GAME.EXE";
const std::string kNewContents = "the new game, expanded from its packed file";

// A packed file of literals only, the plainest file the LZ calls expand.
std::string Pack(const std::string& data)
{
    std::string packed("SZDD\x88\xF0\x27\x33" "A" "E", 10);
    for (int i = 0; i < 4; ++i)
        packed += static_cast<char>((data.size() >> (8 * i)) & 0xFF);
    for (std::size_t i = 0; i < data.size(); i += 8) {
        const std::string group = data.substr(i, 8);
        packed += static_cast<char>((1u << group.size()) - 1);
        packed += group;
    }
    return packed;
}

struct Times {
    std::uint64_t creation = 0, access = 0, write = 0;
};

Times TimesOf(const char* path)
{
    Times times;
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, file) << path;
    FILETIME creation{}, access{}, write{};
    EXPECT_TRUE(GetFileTime(file, &creation, &access, &write));
    CloseHandle(file);
    auto ticks = [](const FILETIME& t) { return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return Times{ticks(creation), ticks(access), ticks(write)};
}

// What a call raised, as its class and message; empty when nothing.
std::string Raised(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ExceptFileCopy& e) {
        return std::string("ExceptFileCopy ") + e.message;
    } catch (const File::ExceptOpen& e) {
        return std::string("File::ExceptOpen ") + e.message;
    } catch (const File::ExceptCreate& e) {
        return std::string("File::ExceptCreate ") + e.message;
    } catch (const File::ExceptClose& e) {
        return std::string("File::ExceptClose ") + e.message;
    } catch (const File::ExceptGetTime& e) {
        return std::string("File::ExceptGetTime ") + e.message;
    } catch (const File::ExceptSetTime& e) {
        return std::string("File::ExceptSetTime ") + e.message;
    } catch (const Exception& e) {
        return std::string("Exception ") + (e.message ? e.message : "");
    }
    return std::string();
}

std::string CopyFailed(const char* source, const char* destination)
{
    return std::string("ExceptFileCopy ") + ExceptFileCopy(source, destination).message;
}
std::string OpenFailed(const char* name) { return std::string("File::ExceptOpen ") + File::ExceptOpen(name).message; }
std::string CreateFailed(const char* name) { return std::string("File::ExceptCreate ") + File::ExceptCreate(name).message; }
std::string CloseFailed(const char* name) { return std::string("File::ExceptClose ") + File::ExceptClose(name).message; }
std::string GetTimeFailed(const char* name) { return std::string("File::ExceptGetTime ") + File::ExceptGetTime(name).message; }
std::string SetTimeFailed(const char* name) { return std::string("File::ExceptSetTime ") + File::ExceptSetTime(name).message; }

// Everything that tells an installed file apart, and what lies beside it.
struct Snapshot {
    std::string contents;
    DWORD attributes;
    Times times;
    std::string listing;
};

// The medium in A: with a packed GAME.EX_, and an older GAME.EXE installed
// read-only in C:\App.
class Installation {
public:
    Installation()
    {
        folder.Drive('A');
        folder.Write(kPacked, Pack(kNewContents));
        folder.SetWriteTime(kPacked, packedTime);
        folder.Write(kInstalled, "the old game");
        folder.SetWriteTime(kInstalled, Ticks(1997, 5, 1));
        SetFileAttributesA(kInstalled, FILE_ATTRIBUTE_READONLY);
    }

    Snapshot Take()
    {
        return Snapshot{folder.Read(kInstalled), GetFileAttributesA(kInstalled), TimesOf(kInstalled),
                        folder.Listing("C:\\App")};
    }

    void ExpectSame(const Snapshot& before)
    {
        const Snapshot after = Take();
        EXPECT_EQ(before.contents, after.contents);
        EXPECT_EQ(before.attributes, after.attributes);
        EXPECT_EQ(before.times.creation, after.times.creation);
        EXPECT_EQ(before.times.write, after.times.write);
        EXPECT_EQ(before.listing, after.listing);
    }

    TestFolder folder;
    const std::uint64_t packedTime = Ticks(1998, 3, 7, 9, 5, 2) + 1234567;
};

class FileCopyTest : public testing::Test, protected Installation {
protected:
    // Each fault, made alone, fails the plain copy of A:\GAME.EXE as the
    // copy's error and leaves everything as it was.
    template <std::size_t N>
    void ExpectEachFailsThePlainCopy(const standin::Fault (&faults)[N])
    {
        folder.Write("A:\\GAME.EXE", "the new game");
        for (const standin::Fault& fault : faults) {
            SCOPED_TRACE(fault.function + " " + fault.pathContains);
            const Snapshot before = Take();
            standin::FailCall(fault);
            EXPECT_EQ(CopyFailed("A:\\GAME.EXE", kInstalled), Raised([] { CopyFileExpanded("A:\\GAME.EXE", kInstalled); }));
            standin::ClearFaults();
            ExpectSame(before);
            EXPECT_EQ(0, standin::OpenHandles());
        }
    }
};

// The names below a folder, sorted.
std::string Sorted(const std::string& listing)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < listing.size()) {
        const std::size_t blank = listing.find(' ', start);
        const std::size_t end = blank == std::string::npos ? listing.size() : blank;
        names.push_back(listing.substr(start, end - start));
        start = end + 1;
    }
    std::sort(names.begin(), names.end());
    std::string sorted;
    for (const auto& name : names)
        sorted += (sorted.empty() ? "" : " ") + name;
    return sorted;
}

TEST_F(FileCopyTest, ExpandsAPackedFileOverAReadOnlyOneAndStampsAllThreeTimes)
{
    EXPECT_EQ("", Raised([] { CopyFileExpanded(kPacked, kInstalled); }));
    const Times times = TimesOf(kInstalled); // before reading it moves the host's access time
    EXPECT_EQ(packedTime, times.creation);
    EXPECT_EQ(packedTime, times.access);
    EXPECT_EQ(packedTime, times.write);
    EXPECT_EQ(kNewContents, folder.Read(kInstalled));
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_NORMAL), GetFileAttributesA(kInstalled));
    EXPECT_EQ("GAME.EXE", folder.Listing("C:\\App"));
    EXPECT_EQ(0, standin::OpenHandles());
    EXPECT_EQ(0, standin::OpenLzHandles());
}

TEST_F(FileCopyTest, OnlyANameEndingInAnUnderscoreIsExpanded)
{
    const std::string packedBytes = Pack("contents");
    const struct Case {
        const char* source;
        const char* destination;
        std::string expected;
    } cases[] = {
        {"A:\\ABC.EX_", "C:\\App\\ABC.EXE", "contents"},
        {"A:\\ABC.EXE", "C:\\App\\ABC.EXE", packedBytes},
        {"A:\\A_B.DAT", "C:\\App\\A_B.DAT", packedBytes},
        {"A:\\NEW.DA_", "C:\\App\\Sub\\NEW.DAT", "contents"},
    };
    folder.MakeDirectory("C:\\App\\Sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        folder.Write(c.source, packedBytes);
        EXPECT_EQ("", Raised([&] { CopyFileExpanded(c.source, c.destination); }));
        EXPECT_EQ(c.expected, folder.Read(c.destination));
        EXPECT_EQ(DWORD(FILE_ATTRIBUTE_NORMAL), GetFileAttributesA(c.destination));
    }
    EXPECT_EQ("ABC.EXE A_B.DAT GAME.EXE Sub Sub/NEW.DAT", Sorted(folder.Listing("C:\\App")));
}

TEST_F(FileCopyTest, PlainCopyKeepsTheSourceTimeAndClearsReadOnly)
{
    folder.Write("A:\\README.TXT", "read me");
    const std::uint64_t sourceTime = Ticks(1998, 12, 31, 23, 59, 59) + 1;
    folder.SetWriteTime("A:\\README.TXT", sourceTime);
    SetFileAttributesA("A:\\README.TXT", FILE_ATTRIBUTE_READONLY);
    folder.Write("C:\\App\\README.TXT", "old");
    SetFileAttributesA("C:\\App\\README.TXT", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);

    EXPECT_EQ("", Raised([] { CopyFileExpanded("A:\\README.TXT", "C:\\App\\README.TXT"); }));
    EXPECT_EQ("read me", folder.Read("C:\\App\\README.TXT"));
    EXPECT_EQ(sourceTime, folder.WriteTime("C:\\App\\README.TXT"));
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_NORMAL), GetFileAttributesA("C:\\App\\README.TXT"));
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_READONLY), GetFileAttributesA("A:\\README.TXT"));
}

TEST_F(FileCopyTest, MissingSourcesNameTheRightFiles)
{
    const Snapshot before = Take();
    EXPECT_EQ(OpenFailed("A:\\MISSING.EX_"), Raised([] { CopyFileExpanded("A:\\MISSING.EX_", kInstalled); }));
    ExpectSame(before);
    EXPECT_EQ("ExceptFileCopy 'A:\\MISSING.EXE' 파일을\n 'C:\\App\\GAME.EXE' 파일에 복사할 수 없습니다.",
              Raised([] { CopyFileExpanded("A:\\MISSING.EXE", kInstalled); }));
    ExpectSame(before);
    EXPECT_EQ(0, standin::OpenHandles());
}

TEST_F(FileCopyTest, ADestinationFolderThatIsMissingFailsBeforeAnythingIsWritten)
{
    folder.Write("A:\\PLAIN.DAT", "plain");
    EXPECT_EQ(CreateFailed("C:\\Gone\\GAME.EXE"), Raised([] { CopyFileExpanded(kPacked, "C:\\Gone\\GAME.EXE"); }));
    EXPECT_EQ(CopyFailed("A:\\PLAIN.DAT", "C:\\Gone\\PLAIN.DAT"),
              Raised([] { CopyFileExpanded("A:\\PLAIN.DAT", "C:\\Gone\\PLAIN.DAT"); }));
    EXPECT_FALSE(folder.Exists("C:\\Gone"));
    EXPECT_EQ(0, standin::OpenHandles());
}

TEST_F(FileCopyTest, APackedSourceHeldOpenElsewhereIsNotExpanded)
{
    // While it expands, the packed file is held without sharing, as the
    // platform's LZ open held it. An open without sharing fails while any
    // other handle reads or writes the file, whatever that handle shares:
    // the copy fails as the packed file's open, naming it, and the installed
    // file stays as it was.
    const struct {
        DWORD access, share; // of the other handle
    } holds[] = {
        {GENERIC_READ, FILE_SHARE_READ},
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE},
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
        {GENERIC_READ, 0},
        {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE},
    };
    for (const auto& hold : holds) {
        SCOPED_TRACE(testing::Message() << std::hex << hold.access << " shared " << hold.share);
        const Snapshot before = Take();
        const HANDLE other = CreateFileA(kPacked, hold.access, hold.share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, other);
        EXPECT_EQ(OpenFailed(kPacked), Raised([] { CopyFileExpanded(kPacked, kInstalled); }));
        ExpectSame(before);
        EXPECT_EQ(1, standin::OpenHandles()); // the other handle only
        EXPECT_EQ(0, standin::OpenLzHandles());
        CloseHandle(other);
    }

    // A handle that only asks about the file (no data access) takes no part
    // in sharing; nor does a reader that shares reading hold back a plain
    // copy, whose source is read shared.
    const HANDLE asking = CreateFileA(kPacked, 0, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, asking);
    EXPECT_EQ("", Raised([] { CopyFileExpanded(kPacked, kInstalled); }));
    EXPECT_EQ(kNewContents, folder.Read(kInstalled));
    CloseHandle(asking);
    folder.Write("A:\\GAME.EXE", "the new game, not packed");
    const HANDLE reader = CreateFileA("A:\\GAME.EXE", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ("", Raised([] { CopyFileExpanded("A:\\GAME.EXE", kInstalled); }));
    EXPECT_EQ("the new game, not packed", folder.Read(kInstalled));
    CloseHandle(reader);

    // Once the other handle is gone, the packed file expands.
    folder.Write(kInstalled, "the old game");
    EXPECT_EQ("", Raised([] { CopyFileExpanded(kPacked, kInstalled); }));
    EXPECT_EQ(kNewContents, folder.Read(kInstalled));
    EXPECT_EQ(0, standin::OpenHandles());
}

TEST(FileCopy, EveryFailureBeforeThePutInPlaceLeavesTheInstalledFileAsItWas)
{
    // Calls in order; "zu" names the temporary file beside the installed one.
    const struct Case {
        standin::Fault fault;
        bool nt;
        std::string raised;
    } cases[] = {
        {Failing("CreateFileA", 1, "GAME.EX_"), true, OpenFailed(kPacked)},
        {Failing("LZInit", 1), true, OpenFailed(kPacked)}, // the open file is closed again
        {Failing("ReadFile", 1, "GAME.EX_"), true, OpenFailed(kPacked)},
        {Failing("LZSeek"), true, CopyFailed(kPacked, kInstalled)},
        {Failing("GetTempFileNameA"), true, CreateFailed(kInstalled)},
        {Failing("CreateFileA", 2, "zu"), true, CreateFailed(kInstalled)},
        {Failing("LZCopy"), true, CopyFailed(kPacked, kInstalled)},
        {Failing("ReadFile", 2, "GAME.EX_"), true, CopyFailed(kPacked, kInstalled)},
        {Failing("WriteFile", 1, "zu"), true, CopyFailed(kPacked, kInstalled)},
        {Failing("CreateFileA", 2, "GAME.EX_"), true, OpenFailed(kPacked)},
        {Failing("GetFileTime"), true, GetTimeFailed(kPacked)},
        {Failing("CreateFileA", 3, "zu"), true, OpenFailed(kInstalled)},
        {Failing("SetFileTime", 1, "zu"), true, SetTimeFailed(kInstalled)},
        {Failing("CloseHandle", 2, "GAME.EX_"), true, CloseFailed(kPacked)}, // closed before anything is replaced
        {Failing("CloseHandle", 3, "zu"), true, CloseFailed(kInstalled)},
        {Failing("SetFileAttributesA", 1, "GAME.EXE"), true, CopyFailed(kPacked, kInstalled)},
        {Failing("MoveFileExA"), true, CopyFailed(kPacked, kInstalled)},
        // The 95 family moves the old file aside, the new one in.
        {Failing("GetTempFileNameA", 2), false, CopyFailed(kPacked, kInstalled)},
        {Failing("MoveFileA", 1), false, CopyFailed(kPacked, kInstalled)},
        {Failing("MoveFileA", 2), false, CopyFailed(kPacked, kInstalled)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault.function + " #" + std::to_string(c.fault.nth) + " " + c.fault.pathContains +
                     (c.nt ? "" : " (95 family)"));
        Installation s;
        standin::SetWindowsNT(c.nt);
        const Snapshot before = s.Take();
        standin::FailCall(c.fault);
        EXPECT_EQ(c.raised, Raised([] { CopyFileExpanded(kPacked, kInstalled); }));
        EXPECT_GE(standin::CallCount(c.fault.function), c.fault.nth);
        standin::ClearFaults();
        s.ExpectSame(before);
        EXPECT_EQ(0, standin::OpenHandles());
        EXPECT_EQ(0, standin::OpenLzHandles());
    }
}

TEST(FileCopy, PackedFilesTakePathsAsLongAsAnyFile)
{
    // The LZ library's own opening call holds names of up to 127 bytes; a
    // packed file opened by its full path is expanded from and into paths
    // up to the limit of 259 bytes, as a plain file is. (Folders deeper
    // than these, with shorter names in them, are in TempBesideTest.)
    const struct Case {
        std::size_t source, destination; // bytes of each path (0: a short one)
    } cases[] = {{127, 0}, {128, 0}, {259, 0}, {0, 127}, {0, 128}, {0, 259}, {259, 259}};
    for (const Case& c : cases) {
        SCOPED_TRACE("source " + std::to_string(c.source) + ", destination " + std::to_string(c.destination));
        TestFolder folder;
        folder.Drive('A');
        const std::string source = c.source ? PathOfLength(c.source, "A:\\MEDIUM", "GAMEDATA.EX_") : kPacked;
        const std::string destination = c.destination ? PathOfLength(c.destination, "C:\\APP", "GAMEDATA.EXE")
                                                      : kInstalled;
        ASSERT_EQ(c.source ? c.source : source.size(), source.size());
        ASSERT_EQ(c.destination ? c.destination : destination.size(), destination.size());
        folder.Write(source, Pack(kNewContents));
        folder.Write(destination, "the old game");
        EXPECT_EQ("", Raised([&] { CopyFileExpanded(source.c_str(), destination.c_str()); }));
        EXPECT_EQ(kNewContents, folder.Read(destination));
        const std::string directory = destination.substr(0, destination.rfind('\\'));
        const std::string name = destination.substr(destination.rfind('\\') + 1);
        EXPECT_EQ(name, folder.Listing(directory));
        EXPECT_EQ(0, standin::OpenHandles());
    }

    // 260 bytes never fit: the source cannot be opened, and a destination
    // is refused by name before anything is written.
    TestFolder folder;
    folder.Drive('A');
    folder.Write(kPacked, Pack(kNewContents));
    const std::string longSource = PathOfLength(260, "A:\\MEDIUM", "GAMEDATA.EX_");
    folder.Write(longSource, Pack(kNewContents));
    EXPECT_EQ(OpenFailed(longSource.c_str()), Raised([&] { CopyFileExpanded(longSource.c_str(), kInstalled); }));
    EXPECT_FALSE(folder.Exists(kInstalled));
    const std::string longDestination = PathOfLength(260, "C:\\APP", "GAMEDATA.EXE");
    try {
        CopyFileExpanded(kPacked, longDestination.c_str());
        ADD_FAILURE() << "nothing raised";
    } catch (const ExceptPathTooLong&) {
    }
    EXPECT_FALSE(folder.Exists(longDestination));
    EXPECT_EQ(0, standin::OpenHandles());
}

TEST(FileCopy, FailuresThatChangeNothingStillGiveTheWholeFile)
{
    const standin::Fault faults[] = {
        // The packed file's LZ handle, the file under it, the expanded file; the attributes.
        Failing("LZClose", 1), Failing("CloseHandle", 1, "GAME.EX_"), Failing("CloseHandle", 2, "zu"),
        Failing("SetFileAttributesA", 1, "zu"),
    };
    for (const standin::Fault& fault : faults) {
        SCOPED_TRACE(fault.function + " #" + std::to_string(fault.nth));
        Installation s;
        standin::FailCall(fault);
        EXPECT_EQ("", Raised([] { CopyFileExpanded(kPacked, kInstalled); }));
        EXPECT_GE(standin::CallCount(fault.function), fault.nth);
        EXPECT_EQ(kNewContents, s.folder.Read(kInstalled));
        EXPECT_EQ(s.packedTime, s.folder.WriteTime(kInstalled));
        EXPECT_EQ("GAME.EXE", s.folder.Listing("C:\\App"));
    }
}

TEST(FileCopy, FailuresAfterThePutInPlaceRaiseNothing)
{
    // Once the new file is in place, it is complete, with the packed file's
    // times stamped before the rename; stamping it again in place only
    // mends a creation time that the rename could bring back. That second
    // stamp failing (its open, its stamp or its close) is no failure of the
    // copy, on either family.
    const standin::Fault faults[] = {
        Failing("CreateFileA", 1, "GAME.EXE"),
        Failing("SetFileTime", 1, "GAME.EXE"),
        Failing("CloseHandle", 1, "GAME.EXE"),
    };
    for (const bool nt : {true, false}) {
        for (const standin::Fault& fault : faults) {
            SCOPED_TRACE(fault.function + (nt ? " on NT" : " on the 95 family"));
            Installation s;
            standin::SetWindowsNT(nt);
            standin::LogCalls(true);
            standin::FailCall(fault);
            EXPECT_EQ("", Raised([] { CopyFileExpanded(kPacked, kInstalled); }));
            const auto& log = standin::CallLog();
            EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const standin::Call& call) {
                return call.function == fault.function && call.path == kInstalled;
            })) << "the fault did not come into play";
            standin::ClearFaults();
            EXPECT_EQ(kNewContents, s.folder.Read(kInstalled));
            const Times times = TimesOf(kInstalled);
            EXPECT_EQ(s.packedTime, times.creation);
            EXPECT_EQ(s.packedTime, times.write);
            EXPECT_EQ(DWORD(FILE_ATTRIBUTE_NORMAL), GetFileAttributesA(kInstalled));
            EXPECT_EQ("GAME.EXE", s.folder.Listing("C:\\App"));
            EXPECT_EQ(0, standin::OpenHandles());
        }
    }
}

TEST(FileCopy, AnInstallNameThatIsAFolderIsRefusedBeforeAnythingIsDone)
{
    // The user's folder DATA (with a file in it) where the entry's file
    // would go: the copy error, on both families, and the folder untouched.
    const char* const sources[] = {kPacked, "A:\\DATA"};
    for (const bool nt : {true, false}) {
        for (const char* source : sources) {
            SCOPED_TRACE(std::string(source) + (nt ? " on NT" : " on the 95 family"));
            Installation s;
            standin::SetWindowsNT(nt);
            s.folder.Write("A:\\DATA", "new data");
            s.folder.Write("C:\\App\\DATA\\SAVE1.SAV", "the user's own file");
            s.folder.SetWriteTime("C:\\App\\DATA\\SAVE1.SAV", Ticks(1997, 2, 2));
            EXPECT_EQ(CopyFailed(source, "C:\\App\\DATA"), Raised([&] { CopyFileExpanded(source, "C:\\App\\DATA"); }));
            EXPECT_EQ("DATA DATA/SAVE1.SAV GAME.EXE", Sorted(s.folder.Listing("C:\\App")));
            EXPECT_EQ("the user's own file", s.folder.Read("C:\\App\\DATA\\SAVE1.SAV"));
            EXPECT_EQ(Ticks(1997, 2, 2), s.folder.WriteTime("C:\\App\\DATA\\SAVE1.SAV"));
            EXPECT_EQ(0, standin::CallCount("GetTempFileNameA") + standin::CallCount("LZOpenFileA") +
                             standin::CallCount("MoveFileA") + standin::CallCount("MoveFileExA"));
            EXPECT_EQ(0, standin::OpenHandles());
        }
    }
}

TEST(FileCopy, TheReplacementItselfNeverMovesAFolder)
{
    // Should a folder take the name between the test and the rename, the
    // rename refuses it too: the 95 family's MoveFileA would move it aside.
    for (const bool nt : {true, false}) {
        SCOPED_TRACE(nt ? "NT" : "95 family");
        TestFolder folder;
        standin::SetWindowsNT(nt);
        folder.Write("C:\\App\\DATA\\SAVE1.SAV", "the user's own file");
        {
            TempBeside temp("C:\\App\\DATA");
            ASSERT_TRUE(temp.Reserve());
            EXPECT_FALSE(temp.PutInPlace());
        }
        EXPECT_EQ("DATA DATA/SAVE1.SAV", Sorted(folder.Listing("C:\\App")));
        EXPECT_EQ(0, standin::CallCount("MoveFileA") + standin::CallCount("MoveFileExA"));
    }
}

TEST(FileCopy, OnTheNinetyFiveFamilyAnOldFileThatCannotBeDeletedGoesAtTheRestart)
{
    // The old file moved aside resists both deletions once the new one is
    // in place: WININIT.INI deletes it at the next restart.
    Installation s;
    standin::SetWindowsNT(false);
    standin::SetWindowsDirectory("C:\\WINDOWS");
    standin::FailCall(Failing("DeleteFileA", 2, "\\zuo", true)); // the first frees the reserved name
    EXPECT_EQ("", Raised([] { CopyFileExpanded(kPacked, kInstalled); }));
    standin::ClearFaults();
    EXPECT_EQ(kNewContents, s.folder.Read(kInstalled));
    const std::string listing = Sorted(s.folder.Listing("C:\\App"));
    ASSERT_EQ(0u, listing.find("GAME.EXE zuo")) << listing;
    const std::string aside = "C:\\App\\" + listing.substr(std::string("GAME.EXE ").size());
    EXPECT_EQ("the old game", s.folder.Read(aside));
    ASSERT_EQ(1u, standin::ProfileLines().size());
    const standin::ProfileLine& line = standin::ProfileLines()[0];
    EXPECT_EQ("C:\\WINDOWS\\WININIT.INI [rename] NUL=" + aside,
              line.fileName + " [" + line.section + "] " + line.key + "=" + line.value);
}

TEST(FileCopy, AnOldFileDeletedAtTheSecondTryIsNotScheduled)
{
    Installation s;
    standin::SetWindowsNT(false);
    standin::FailCall(Failing("DeleteFileA", 2, "\\zuo"));
    EXPECT_EQ("", Raised([] { CopyFileExpanded(kPacked, kInstalled); }));
    EXPECT_EQ("GAME.EXE", s.folder.Listing("C:\\App"));
    EXPECT_TRUE(standin::ProfileLines().empty());
}

TEST_F(FileCopyTest, EveryFailureOfAPlainCopyLeavesTheInstalledFileAsItWas)
{
    const standin::Fault faults[] = {Failing("GetTempFileNameA"), Failing("CopyFileA"), Failing("MoveFileExA")};
    ExpectEachFailsThePlainCopy(faults);
}

TEST(FileCopy, APlainCopyIsPutInPlaceOnlyWhenAsLongAsItsSource)
{
    // The platform's copy takes a read that fails midway for the end of the
    // file and reports the cut copy as done.
    const struct Case {
        const char* what;
        std::uint64_t size; // of the source
        std::uint64_t cut;  // the bytes the copy gets
        bool whole;
    } cases[] = {
        {"one byte short", 10, 9, false},
        {"nothing copied", 10, 0, false},
        {"as long as its source", 10, 10, true},
        {"an empty file", 0, 0, true},
        {"short by 4 GB: the same low word", 0x100000005ull, 5, false}, // sparse on the host
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installation s;
        s.folder.Write("A:\\GAME.EXE", std::string("0123456789").substr(0, std::min<std::uint64_t>(c.size, 10)));
        ASSERT_EQ(0, ::truncate(standin::HostPath("A:\\GAME.EXE").c_str(), static_cast<off_t>(c.size)));
        const Snapshot before = s.Take();
        standin::CutCopies("GAME.EXE", c.cut);
        const std::string raised = Raised([] { CopyFileExpanded("A:\\GAME.EXE", kInstalled); });
        if (c.whole) {
            EXPECT_EQ("", raised);
            EXPECT_EQ(s.folder.Read("A:\\GAME.EXE"), s.folder.Read(kInstalled));
            EXPECT_EQ("GAME.EXE", s.folder.Listing("C:\\App"));
        } else {
            EXPECT_EQ(CopyFailed("A:\\GAME.EXE", kInstalled), raised);
            s.ExpectSame(before); // no temporary file beside it either
        }
        EXPECT_EQ(0, standin::OpenHandles());
    }
}

TEST_F(FileCopyTest, MeasuringEitherFileFailsThePlainCopy)
{
    // The copy's measure comes after the reservation's own CreateFileA.
    const standin::Fault faults[] = {
        Failing("CreateFileA", 2, "\\zu"), Failing("GetFileSize", 1, "\\zu"),
        Failing("CreateFileA", 1, "A:\\GAME.EXE"), Failing("GetFileSize", 1, "A:\\GAME.EXE"),
    };
    ExpectEachFailsThePlainCopy(faults);
}

TEST_F(FileCopyTest, TheNinetyFiveFamilyReplacesAReadOnlyFileToo)
{
    standin::SetWindowsNT(false);
    EXPECT_EQ("", Raised([] { CopyFileExpanded(kPacked, kInstalled); }));
    EXPECT_EQ(kNewContents, folder.Read(kInstalled));
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_NORMAL), GetFileAttributesA(kInstalled));
    EXPECT_EQ(packedTime, TimesOf(kInstalled).creation);
    EXPECT_EQ("GAME.EXE", folder.Listing("C:\\App"));
}

} // namespace
