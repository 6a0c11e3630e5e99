/*
 * Converts seconds since 1970 to a zone's local calendar time, and gives the TZ value that makes
 * another program do the same. The constructor settles which of two ways Local takes: arithmetic
 * with a fixed offset for the two built-in zones, or the C library with TZ switched for the length
 * of the call. FatHolds and Describe build on Local and take year 0 as its sign of failure.
 */
#include "tools/update-media/image/TimeZone.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "tools/update-media/base/MediaError.h"

namespace {

// The calendar date of a day counted from 1970-01-01 (the proleptic
// Gregorian calendar).
void CivilDate(std::int64_t days, int& year, int& month, int& day)
{
    // Counts from 0000-03-01 instead, so that a leap day is the last day of its year. Day 0
    // becomes 719468: era 4, day 135080 of it, year 369, day 306 of that year, shifted month 10,
    // which comes out as 1970-01-01.
    days += 719468;
    // An era is 400 years, 146097 days. Division truncates toward zero, so negative days are moved
    // down first to round toward the past.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    // January and February close a year that began in March, so they belong to the next calendar
    // year.
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

LocalTime FixedLocal(std::int64_t seconds)
{
    LocalTime local;
    // Rounds down for times before 1970 too: -1 gives day -1 and rest 86399, which is 1969-12-31
    // 23:59:59.
    const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    const std::int64_t rest = seconds - days * 86400;
    CivilDate(days, local.year, local.month, local.day);
    local.hour = static_cast<int>(rest / 3600);
    local.minute = static_cast<int>(rest / 60 % 60);
    local.second = static_cast<int>(rest % 60);
    return local;
}

#ifndef _WIN32
constexpr const char* ZoneFolder = "/usr/share/zoneinfo";

bool IsZoneName(const std::string& name)
{
    // The name becomes part of a path, so nothing that could lead out of the zone folder passes.
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos)
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '_' || c == '-' || c == '+'))
            return false;
    return true;
}

bool IsZoneFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char magic[4] = {};
    // Compiled zone files begin with these four bytes; a folder or a text table does not pass as a
    // zone.
    const bool zone = std::fread(magic, 1, 4, file) == 4 && std::string(magic, 4) == "TZif";
    std::fclose(file);
    return zone;
}

// Sets TZ for the life of the object, and puts the old value back.
class ZoneInEffect {
public:
    // TZ belongs to the whole process, so no other thread may use the environment or convert local
    // times while the object lives.
    explicit ZoneInEffect(const std::string& tz)
    {
        if (const char* old = std::getenv("TZ")) {
            had = true;
            // A copy, because setenv may invalidate the pointer that getenv gave.
            saved = old;
        }
        ::setenv("TZ", tz.c_str(), 1);
        ::tzset();
    }
    ~ZoneInEffect()
    {
        if (had)
            ::setenv("TZ", saved.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ZoneInEffect(const ZoneInEffect&) = delete;
    ZoneInEffect& operator=(const ZoneInEffect&) = delete;

private:
    // Tells a TZ that was unset from one that was set but empty.
    bool had = false;
    std::string saved;
};
#endif

} // namespace

TimeZone::TimeZone(const std::string& zoneName) : name(zoneName)
{
    if (name == "Asia/Seoul") {
        // POSIX writes the offset as what is added to local time to reach UTC, so UTC+9 is -9
        // here, while fixedOffset is +32400.
        tz = "KST-9";
        fixedOffset = 9 * 3600;
        return;
    }
    if (name == "UTC") {
        tz = "UTC0";
        return;
    }
#ifdef _WIN32
    throw MediaError("the Windows build of update-media knows the time zones Asia/Seoul and UTC, not '%s': build on Linux for another",
                     name.c_str());
#else
    const std::string path = std::string(ZoneFolder) + "/" + name;
    // The name is checked first, so a refused one is never opened as a path.
    if (!IsZoneName(name) || !IsZoneFile(path))
        throw MediaError("no time zone '%s' on this system (%s holds none of that name): give one such as America/New_York "
                         "(on Debian and Ubuntu the zones come with the package tzdata), or Asia/Seoul or UTC",
                         name.c_str(), ZoneFolder);
    tz = ":" + path; // the file itself, whatever TZDIR says
    database = true;
#endif
}

const TimeZone& TimeZone::Utc()
{
    static const TimeZone utc("UTC");
    return utc;
}

LocalTime TimeZone::Local(std::int64_t seconds) const
{
#ifndef _WIN32
    if (database) {
        ZoneInEffect zone(tz);
        const std::time_t time = static_cast<std::time_t>(seconds);
        std::tm fields{};
        if (::localtime_r(&time, &fields) == nullptr)
            return LocalTime{};
        LocalTime local;
        local.year = fields.tm_year + 1900;
        local.month = fields.tm_mon + 1;
        local.day = fields.tm_mday;
        local.hour = fields.tm_hour;
        local.minute = fields.tm_min;
        local.second = fields.tm_sec;
        return local;
    }
#endif
    // Keeps the sum with the offset from overflowing and the year within an int.
    const std::int64_t limit = std::int64_t(1) << 52; // far beyond any year a file holds
    if (seconds > limit || seconds < -limit)
        return LocalTime{};
    return FixedLocal(seconds + fixedOffset);
}

bool TimeZone::FatHolds(std::int64_t seconds) const
{
    const LocalTime local = Local(seconds);
    // An entry keeps the year as seven bits counted from 1980, hence 1980 + 127. In Asia/Seoul the
    // first time held is 315500400.
    return local.year >= 1980 && local.year <= 2107;
}

std::string TimeZone::Describe(std::int64_t seconds) const
{
    const LocalTime local = Local(seconds);
    char text[64];
    if (local.year == 0)
        std::snprintf(text, sizeof text, "%lld seconds from 1970", static_cast<long long>(seconds));
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.year, local.month, local.day, local.hour, local.minute,
                      local.second);
    return std::string(text) + " (" + name + ")";
}
