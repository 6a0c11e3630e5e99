/*
 * Joins split files with FileCat on a simulated Windows and checks what is left on disk. A Scene
 * lays out three parts and an install directory, a FileCat is opened on the output, takes each
 * part through Append and puts the result in place through Finish. Platform calls can be made to
 * fail, counted and logged, so the tests can stop a join at a chosen step. The checks then compare
 * the error raised, the installed file, the parts still there and the open handles. Faults are
 * cleared before results are inspected, because the helpers use the same platform calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "common/Platform.h"
#include "engine/io/FileCat.h"
#include "tests/support/TestFolder.h"
#include "tests/support/Faults.h"

namespace {

const char* const Output = "C:\\App\\DATA.PAK";
// Append order is array order, and the first entry is the one whose time the output takes.
const char* const Parts[] = {"C:\\TEMP\\DATA.PA1", "C:\\TEMP\\DATA.PA2", "C:\\TEMP\\DATA.PA3"};

// The message of the error of class E that f raises.
template <class E>
std::string Raised(const std::function<void()>& f)
{
    try {
        // The handler for E stands first; the one for Exception below would otherwise take an E
        // derived from it. A class derived from E passes as E too.
        f();
    } catch (const E& error) {
        return error.message ? error.message : "";
    } catch (const Exception& other) {
        ADD_FAILURE() << "another error raised: " << (other.message ? other.message : "");
        return std::string();
    }
    // Reached only when f returns normally. The test is marked failed here, since an empty string
    // alone could pass for an error without a message.
    ADD_FAILURE() << "no error raised";
    return std::string();
}

// Each time is a FILETIME joined into one number, in units of 100 ns, so that equality is exact.
struct Times {
    std::uint64_t creation, access, write;
};

// The high word is widened before the shift, as shifting a 32-bit value by 32 is undefined. High 1
// and low 2 give 4294967298.
std::uint64_t TicksOf(const FILETIME& t) { return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// Read without reading the contents, which could move the access time.
Times TimesOf(const char* path)
{
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value and do not compile
    // in a function that returns one.
    EXPECT_NE(INVALID_HANDLE_VALUE, file) << path;
    FILETIME c{}, a{}, w{};
    EXPECT_TRUE(GetFileTime(file, &c, &a, &w));
    CloseHandle(file);
    return Times{TicksOf(c), TicksOf(a), TicksOf(w)};
}

// Makes a comparison independent of the order in which the folder lists its names. Names are split
// at white space, so one holding a blank would count as two.
std::string Sorted(const std::string& listing)
{
    std::istringstream in(listing);
    std::vector<std::string> names;
    for (std::string name; in >> name;)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& name : names)
        out += (out.empty() ? "" : " ") + name;
    return out;
}

// The pattern repeats every 97 bytes, which does not divide 8192. Offset 8192 falls at step 44 of
// the pattern (8192 = 84 * 97 + 44), so a block written twice or out of order changes the
// contents.
std::string Bytes(std::size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i % 97);
    return bytes;
}

const std::uint64_t InstalledTime = Ticks(1997, 5, 1, 12, 0, 0);
const std::uint64_t FirstPartTime = Ticks(1998, 3, 7, 9, 5, 2);
// The sizes cover exactly one block of 8192, a single byte, and one full block with a remainder of
// 1808.
const std::string Contents[3] = {Bytes(8192, 'a'), Bytes(1, 'b'), Bytes(10000, 'c')};

// A fresh folder with three parts in C:\TEMP and an install directory.
struct Scene {
    Scene()
    {
        folder.MakeDirectory("C:\\App");
        for (int i = 0; i < 3; ++i)
            folder.Write(Parts[i], Contents[i]);
        // Times are set after the contents, as writing would change them. The three differ, so a
        // stamp taken from the wrong part shows.
        folder.SetWriteTime(Parts[0], FirstPartTime);
        folder.SetWriteTime(Parts[1], Ticks(1999, 1, 1));
        folder.SetWriteTime(Parts[2], Ticks(1999, 2, 2));
    }

    // An installed file that is read-only, so that its attributes show too.
    void Install()
    {
        folder.Write(Output, "OLD");
        folder.SetWriteTime(Output, InstalledTime);
        // The attribute goes on last, since Windows refuses to open a read-only file for writing.
        SetFileAttributesA(Output, FILE_ATTRIBUTE_READONLY);
    }

    // The attributes are compared as a whole, so a lost read-only flag and an added flag both
    // fail.
    void ExpectInstalledIntact()
    {
        EXPECT_EQ(FILE_ATTRIBUTE_READONLY, GetFileAttributesA(Output));
        EXPECT_EQ(InstalledTime, TimesOf(Output).write);
        EXPECT_EQ("OLD", folder.Read(Output));
        EXPECT_EQ("DATA.PAK", folder.Listing("C:\\App")); // no temporary file left
    }

    TestFolder folder;
};

void JoinAll()
{
    // If Append or Finish raises, cat is destroyed on the way out, so callers see the disk as its
    // destructor leaves it.
    FileCat cat(Output);
    for (const char* part : Parts)
        cat.Append(part);
    cat.Finish();
}

TEST(FileCat, ErrorTextsNameTheFile)
{
    // A handler for Except must also catch a failed write.
    static_assert(std::is_base_of_v<FileCat::Except, FileCat::ExceptWrite>);
    const char* name = "C:\\App\\DATA.PAK";
    const struct {
        // Holds a copy of the text, because the exceptions in the table are temporaries that end
        // with the initialisation.
        std::string message;
        const char* expected;
    } cases[] = {
        {FileCat::ExceptCreate(name).message, "'C:\\App\\DATA.PAK' 파일을 작성할 수 없습니다."},
        {FileCat::ExceptOpen(name).message, "'C:\\App\\DATA.PAK' 파일을 열 수 없습니다."},
        {FileCat::ExceptGetTime(name).message, "'C:\\App\\DATA.PAK' 파일의 시각을 읽을 수 없습니다."},
        {FileCat::ExceptRead(name).message, "'C:\\App\\DATA.PAK' 파일을 읽을 수 없습니다."},
        {FileCat::ExceptWrite(name).message, "'C:\\App\\DATA.PAK' 파일을 써 넣을 수 없습니다."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.message);
}

TEST(FileCat, JoinsStampsAndReplacesOnBothFamilies)
{
    for (const bool nt : {true, false}) {
        SCOPED_TRACE(nt ? "NT" : "95 family");
        Scene scene;
        standin::SetWindowsNT(nt);
        scene.Install();
        JoinAll();
        // Taken before the contents are read below, which could move the access time.
        const Times times = TimesOf(Output);
        EXPECT_EQ(FirstPartTime, times.creation);
        EXPECT_EQ(FirstPartTime, times.access);
        EXPECT_EQ(FirstPartTime, times.write);
        EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, GetFileAttributesA(Output));
        EXPECT_EQ(Contents[0] + Contents[1] + Contents[2], scene.folder.Read(Output));
        EXPECT_EQ("", scene.folder.Listing("C:\\TEMP")); // every part deleted
        EXPECT_EQ("DATA.PAK", scene.folder.Listing("C:\\App"));
        // Parts are not pooled into shared blocks: all 18193 bytes together would need only 3
        // writes.
        EXPECT_EQ(4, standin::CallCount("WriteFile")); // blocks of 8192: 1 + 1 + 2
        // The 95 family renames with MoveFileA instead, first the old file aside and then the new
        // one in.
        EXPECT_EQ(nt ? 1 : 0, standin::CallCount("MoveFileExA"));
        EXPECT_EQ(0, standin::OpenHandles());
    }
}

TEST(FileCat, NoPartGivesAnEmptyOutputWithItsTimesUnset)
{
    Scene scene;
    {
        FileCat cat(Output);
        // Finish puts a file in place even when nothing was appended. With no first part there is
        // no time to stamp.
        cat.Finish();
    }
    EXPECT_EQ("", scene.folder.Read(Output));
    EXPECT_EQ(0, standin::CallCount("SetFileTime"));
    EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, GetFileAttributesA(Output));
}

TEST(FileCat, AnEmptyFirstPartSuppliesTheTimeAndIsDeleted)
{
    Scene scene;
    scene.folder.Write(Parts[0], "");
    // Writing the part again changed its time, so it is set once more.
    scene.folder.SetWriteTime(Parts[0], FirstPartTime);
    {
        FileCat cat(Output);
        cat.Append(Parts[0]);
        cat.Append(Parts[1]);
        cat.Finish();
    }
    // The first part is the first one appended, not the first to supply bytes; otherwise the
    // second part's time would appear here.
    EXPECT_EQ(FirstPartTime, TimesOf(Output).creation);
    EXPECT_EQ(FirstPartTime, TimesOf(Output).write);
    EXPECT_EQ(Contents[1], scene.folder.Read(Output));
    EXPECT_EQ("DATA.PA3", scene.folder.Listing("C:\\TEMP"));
}

TEST(FileCat, WithoutFinishNothingIsInstalled)
{
    Scene scene;
    scene.Install();
    {
        FileCat cat(Output);
        // Append deletes a part once it is joined, so this one is gone although the output is
        // dropped with cat.
        cat.Append(Parts[0]);
    }
    scene.ExpectInstalledIntact();
    EXPECT_EQ("DATA.PA2 DATA.PA3", Sorted(scene.folder.Listing("C:\\TEMP")));
    EXPECT_EQ(0, standin::OpenHandles());
}

TEST(FileCat, RefusesAnOutputItCannotCreate)
{
    Scene scene;
    scene.folder.MakeDirectory("C:\\App\\SUB");
    const struct {
        const char* what;
        const char* output;
        standin::Fault fault;
    } cases[] = {
        {"a blank destination: the install directory and a backslash", "C:\\App\\", standin::Fault()},
        {"a directory", "C:\\App\\SUB", standin::Fault()},
        {"a directory that does not exist", "C:\\NoSuch\\DATA.PAK", standin::Fault()},
        {"no temporary name to be had", Output, Failing("GetTempFileNameA", 1)},
        {"the temporary file cannot be opened", Output, Failing("CreateFileA", 2, "\\zu")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one scene, so the fault of the case before must go first.
        standin::ClearFaults();
        // A default Fault has no function name and stands for a case where the path alone is
        // refused.
        if (!c.fault.function.empty())
            standin::FailCall(c.fault);
        const std::string expected = std::string("'") + c.output + "' 파일을 작성할 수 없습니다.";
        // The constructor itself raises, before any part is touched, and the message names the
        // requested output rather than the temporary file.
        EXPECT_EQ(expected, Raised<FileCat::ExceptCreate>([&] { FileCat cat(c.output); }));
        EXPECT_EQ("SUB", scene.folder.Listing("C:\\App"));
        EXPECT_EQ(0, standin::OpenHandles());
    }
    EXPECT_EQ("DATA.PA1 DATA.PA2 DATA.PA3", Sorted(scene.folder.Listing("C:\\TEMP")));
}

struct FailureCase {
    const char* what;
    std::vector<standin::Fault> faults;
    bool nt;
    bool secondPartMissing;
    // Points to an instance of Raised, so each row picks the error class it expects.
    std::string (*raised)(const std::function<void()>&);
    std::string message;
    // The sorted names still in C:\TEMP, which show how far the join came before it failed.
    const char* partsLeft;
};

TEST(FileCat, AFailedJoinLeavesTheInstalledFileAsItWas)
{
    const std::string output = Output;
    // A part is deleted only after it is wholly appended. The second WriteFile carries the single
    // byte of DATA.PA2, so failing it leaves DATA.PA2 and DATA.PA3. Failures inside Finish leave
    // no parts, as all three were joined by then.
    const FailureCase cases[] = {
        {"a missing second part", {}, true, true, Raised<FileCat::ExceptOpen>,
         "'C:\\TEMP\\DATA.PA2' 파일을 열 수 없습니다.", "DATA.PA3"},
        {"the first part's time", {Failing("GetFileTime", 1)}, true, false, Raised<FileCat::ExceptGetTime>,
         "'" + output + "' 파일의 시각을 읽을 수 없습니다.", "DATA.PA1 DATA.PA2 DATA.PA3"},
        {"reading the second part", {Failing("ReadFile", 1, "DATA.PA2")}, true, false, Raised<FileCat::ExceptRead>,
         "'C:\\TEMP\\DATA.PA2' 파일을 읽을 수 없습니다.", "DATA.PA2 DATA.PA3"},
        {"writing the output", {Failing("WriteFile", 2)}, true, false, Raised<FileCat::ExceptWrite>,
         "'" + output + "' 파일을 써 넣을 수 없습니다.", "DATA.PA2 DATA.PA3"},
        // The temporary's first close is GetTempFileNameA's own.
        {"closing the output", {Failing("CloseHandle", 2, "\\zu")}, true, false, Raised<FileCat::ExceptWrite>,
         "'" + output + "' 파일을 써 넣을 수 없습니다.", ""},
        {"the rename on NT", {Failing("MoveFileExA", 1)}, true, false, Raised<FileCat::ExceptWrite>,
         "'" + output + "' 파일을 써 넣을 수 없습니다.", ""},
        {"moving the old file aside on the 95 family", {Failing("MoveFileA", 1)}, false, false,
         Raised<FileCat::ExceptWrite>, "'" + output + "' 파일을 써 넣을 수 없습니다.", ""},
        {"moving the new file in on the 95 family", {Failing("MoveFileA", 2)}, false, false, Raised<FileCat::ExceptWrite>,
         "'" + output + "' 파일을 써 넣을 수 없습니다.", ""},
        {"an aside name on the 95 family", {Failing("GetTempFileNameA", 2)}, false, false, Raised<FileCat::ExceptWrite>,
         "'" + output + "' 파일을 써 넣을 수 없습니다.", ""},
        {"stamping the output before it is put in place", {Failing("SetFileTime", 1)}, true, false,
         Raised<FileCat::ExceptWrite>, "'" + output + "' 파일을 써 넣을 수 없습니다.", ""},
        {"stamping the output on the 95 family", {Failing("SetFileTime", 1)}, false, false,
         Raised<FileCat::ExceptWrite>, "'" + output + "' 파일을 써 넣을 수 없습니다.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        scene.Install();
        standin::SetWindowsNT(c.nt);
        // Switched on after the scene is set up, so the log holds no stamps made by the setup.
        standin::LogCalls(true);
        if (c.secondPartMissing)
            DeleteFileA(Parts[1]);
        for (const auto& fault : c.faults)
            standin::FailCall(fault);
        EXPECT_EQ(c.message, c.raised(JoinAll));
        // The checks below open, query and close files themselves, and a fault still armed could
        // strike them.
        standin::ClearFaults();
        scene.ExpectInstalledIntact();
        EXPECT_EQ(c.partsLeft, Sorted(scene.folder.Listing("C:\\TEMP")));
        for (const standin::Call& call : standin::CallLog()) // nothing but the temporary file is stamped
            EXPECT_TRUE(call.function != "SetFileTime" || call.path.find("\\zu") != std::string::npos) << call.path;
        EXPECT_EQ(0, standin::OpenHandles());
    }
}

TEST(FileCat, TheOutputIsStampedBeforeItIsPutInPlaceAndFailuresAfterRaiseNothing)
{
    // Stamping it again in place only mends the creation time that a rename
    // may carry over: its open, its stamp or its close failing is no
    // failure of the join.
    const standin::Fault faults[] = {
        Failing("CreateFileA", 1, "DATA.PAK"),
        Failing("SetFileTime", 1, "DATA.PAK"),
        Failing("CloseHandle", 1, "DATA.PAK"),
    };
    for (const bool nt : {true, false}) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(fault.function + (nt ? " on NT" : " on the 95 family"));
            Scene scene;
            scene.Install();
            standin::SetWindowsNT(nt);
            standin::LogCalls(true);
            // The path filter spares the temporary file, whose name starts with zu, so the fault
            // strikes only once the output is used under its final name.
            standin::FailCall(fault);
            JoinAll();
            const auto& log = standin::CallLog();
            // Without this check a fault that was never reached would let the case pass untested.
            EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const standin::Call& call) {
                return call.function == fault.function && call.path == Output;
            })) << "the fault did not come into play";
            standin::ClearFaults();
            EXPECT_EQ(Contents[0] + Contents[1] + Contents[2], scene.folder.Read(Output));
            // The access time is left out of the comparison, as the read above may have moved it.
            const Times times = TimesOf(Output);
            EXPECT_EQ(FirstPartTime, times.creation);
            EXPECT_EQ(FirstPartTime, times.write);
            EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, GetFileAttributesA(Output));
            EXPECT_EQ("DATA.PAK", scene.folder.Listing("C:\\App"));
            EXPECT_EQ(0, standin::OpenHandles());
        }
    }
}

TEST(FileCat, AFailedJoinWithNothingInstalledLeavesNothing)
{
    Scene scene;
    // The first two parts are joined and deleted before the third is missed, so their contents go
    // with the temporary file and both folders end up empty.
    DeleteFileA(Parts[2]);
    EXPECT_EQ("'C:\\TEMP\\DATA.PA3' 파일을 열 수 없습니다.", Raised<FileCat::ExceptOpen>(JoinAll));
    EXPECT_EQ("", scene.folder.Listing("C:\\App"));
    EXPECT_EQ("", scene.folder.Listing("C:\\TEMP"));
}

} // namespace
