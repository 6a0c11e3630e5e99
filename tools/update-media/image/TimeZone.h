// The users' time zone: the medium's FAT times are local times, and the
// engine reads them as the user's system does, so images are written, and
// file times checked, in the zone of the users, whatever the maker's own.
#pragma once

#include <cstdint>
#include <string>

struct LocalTime {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const LocalTime& other) const
    {
        return year == other.year && month == other.month && day == other.day && hour == other.hour && minute == other.minute &&
               second == other.second;
    }
};

class TimeZone {
public:
    // Asia/Seoul and UTC are the tool's own: UTC+9 and UTC all year, as
    // Windows reads a Korean user's disks (it knows no zone's past rules),
    // on every computer. Any other name is a zone of the system's time zone
    // database (Linux alone). Raises MediaError when there is none of that
    // name.
    explicit TimeZone(const std::string& name);
    // Universal time, with no database at all.
    static const TimeZone& Utc();

    const std::string& Name() const { return name; }
    // The value of TZ that gives a program this zone.
    const std::string& TzValue() const { return tz; }

    // The local time of seconds since 1970 (UTC); year 0 when the system
    // cannot tell it.
    LocalTime Local(std::int64_t seconds) const;
    // Whether a FAT directory entry holds the time: from 1980-01-01 00:00:00
    // to 2107-12-31 23:59:59 local time.
    bool FatHolds(std::int64_t seconds) const;
    // "1970-01-01 09:00:00 (Asia/Seoul)".
    std::string Describe(std::int64_t seconds) const;

    static constexpr const char* UsersDefault = "Asia/Seoul";

private:
    std::string name;
    std::string tz;
    bool database = false;        // the zone's rules come from the system's database
    std::int64_t fixedOffset = 0; // else its offset: seconds east of UTC
};
