// A file's size by name, with the high word (files over 4 GB count), and
// its last-write time when asked; a failure of any call but the close is
// the failure of the whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unistd.h>

#include "common/FileSize.h"
#include "tests/support/Faults.h"
#include "tests/support/TestFolder.h"

namespace {

TEST(FileSize, SizesOnBothSidesOfFourGigabytes)
{
    // Sparse on the host: they take no room.
    TestFolder folder;
    for (const std::uint64_t size : {0ull, 1ull, 0xFFFFFFFFull, 0x100000000ull, 0x100000001ull}) {
        SCOPED_TRACE(size);
        folder.Write("C:\\BIG.DAT", "");
        ASSERT_EQ(0, ::truncate(standin::HostPath("C:\\BIG.DAT").c_str(), static_cast<off_t>(size)));
        folder.SetWriteTime("C:\\BIG.DAT", Ticks(1998, 1, 2, 3, 4, 5) + 6);
        std::uint64_t measured = 12345;
        FILETIME lastWrite{};
        EXPECT_TRUE(MeasureFile("C:\\BIG.DAT", &measured, &lastWrite));
        EXPECT_EQ(size, measured);
        EXPECT_EQ(Ticks(1998, 1, 2, 3, 4, 5) + 6,
                  (std::uint64_t(lastWrite.dwHighDateTime) << 32) | lastWrite.dwLowDateTime);
        EXPECT_TRUE(MeasureFile("C:\\BIG.DAT", &measured, nullptr));
        EXPECT_EQ(size, measured);
        EXPECT_EQ(1, standin::CallCount("GetFileTime")); // only when the time is asked
        EXPECT_EQ(0, standin::OpenHandles());
        standin::Reset();
        folder.Drive('C');
    }
}

TEST(FileSize, FailuresAndTheirErrors)
{
    const struct Case {
        const char* what;
        standin::Fault fault;
        bool askTime;
        bool measured;
        DWORD error;
    } cases[] = {
        {"no such file", {}, false, false, ERROR_FILE_NOT_FOUND},
        {"the open", {"CreateFileA", 1, false, "", ERROR_SHARING_VIOLATION}, false, false, ERROR_SHARING_VIOLATION},
        {"the size", {"GetFileSize", 1, false, "", ERROR_READ_FAULT}, false, false, ERROR_READ_FAULT},
        {"the time", {"GetFileTime", 1, false, "", ERROR_READ_FAULT}, true, false, ERROR_READ_FAULT},
        {"the time, not asked", {"GetFileTime", 1, false, "", ERROR_READ_FAULT}, false, true, NO_ERROR},
        {"the close: the file was only read", {"CloseHandle", 1, false, "", ERROR_INVALID_HANDLE}, true, true,
         NO_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        if (!c.fault.function.empty()) {
            folder.Write("C:\\F.DAT", "four");
            standin::FailCall(c.fault);
        }
        std::uint64_t size = 99;
        FILETIME lastWrite{};
        EXPECT_EQ(c.measured, MeasureFile("C:\\F.DAT", &size, c.askTime ? &lastWrite : nullptr));
        if (c.measured) {
            EXPECT_EQ(4u, size);
        } else {
            EXPECT_EQ(99u, size); // untouched
            EXPECT_EQ(c.error, GetLastError());
        }
        EXPECT_EQ(0, standin::OpenHandles());
    }

    // A close failing after a failed call leaves that call's error.
    TestFolder folder;
    folder.Write("C:\\F.DAT", "four");
    standin::FailCall({"GetFileSize", 1, false, "", ERROR_READ_FAULT});
    standin::FailCall({"CloseHandle", 1, false, "", ERROR_INVALID_HANDLE});
    std::uint64_t size = 0;
    EXPECT_FALSE(MeasureFile("C:\\F.DAT", &size, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_READ_FAULT), GetLastError());
}

} // namespace
