#include <gtest/gtest.h>

#include "common/Platform.h"
#include "standin/system_control.h"
#include "tests/support/TestFolder.h"

namespace {

TEST(StandinSystem, CalendarConversionRoundTrips)
{
    TestFolder folder;
    // The rows take in the first moment a FILETIME can hold, both sides of a year's end, a leap
    // day in 2000, and the second after a signed 32-bit count from 1970 runs out.
    const struct { int y, mo, d, h, mi, s; } cases[] = {
        {1601, 1, 1, 0, 0, 0}, {1998, 3, 7, 9, 5, 2}, {1998, 12, 31, 23, 59, 59},
        {1999, 1, 1, 0, 0, 0}, {2000, 2, 29, 12, 0, 0}, {2038, 1, 19, 3, 14, 8},
    };
    for (const auto& c : cases) {
        const std::uint64_t ticks = Ticks(c.y, c.mo, c.d, c.h, c.mi, c.s);
        FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
        SYSTEMTIME calendar{};
        ASSERT_TRUE(FileTimeToSystemTime(&time, &calendar));
        EXPECT_EQ(c.y, calendar.wYear);
        EXPECT_EQ(c.mo, calendar.wMonth);
        EXPECT_EQ(c.d, calendar.wDay);
        EXPECT_EQ(c.h, calendar.wHour);
        EXPECT_EQ(c.mi, calendar.wMinute);
        EXPECT_EQ(c.s, calendar.wSecond);
        FILETIME back{};
        SystemTimeToFileTime(&calendar, &back);
        EXPECT_EQ(0, CompareFileTime(&time, &back));
    }
}

TEST(StandinSystem, LocalTimeFollowsTheChosenZone)
{
    TestFolder folder;
    // The bias is in minutes and is added here: 540 is nine hours, so 14:59:59 becomes 23:59:59 on
    // the same day.
    standin::SetTimeZoneBias(540);
    const std::uint64_t ticks = Ticks(1998, 12, 31, 14, 59, 59);
    FILETIME universal{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}, local{};
    FileTimeToLocalFileTime(&universal, &local);
    SYSTEMTIME calendar{};
    FileTimeToSystemTime(&local, &calendar);
    EXPECT_EQ(23, calendar.wHour);
    EXPECT_EQ(31, calendar.wDay);
}

TEST(StandinSystem, TempPathReportsTheSizeNeededWhenTooSmall)
{
    TestFolder folder;
    standin::SetTempPath("C:\\WINDOWS\\TEMP\\");
    char small[8];
    // The path has 16 characters. A buffer too small gets the size with the closing zero, 17; a
    // success gives the length without it, 16.
    EXPECT_EQ(17u, GetTempPathA(sizeof small, small));
    char buffer[MAX_PATH];
    EXPECT_EQ(16u, GetTempPathA(sizeof buffer, buffer));
    EXPECT_STREQ("C:\\WINDOWS\\TEMP\\", buffer);
}

} // namespace
