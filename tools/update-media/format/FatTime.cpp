/*
 * Refuses a time outside FAT's range, taking both the test and the date shown from the same zone.
 */
#include "tools/update-media/format/FatTime.h"

#include "tools/update-media/base/MediaError.h"

void FatTime::Check(const std::string& where, const std::string& what, const HostTime& time, const TimeZone& zone)
{
    // One instant can fall in 1980 in one zone yet still in 1979 in another.
    if (!zone.FatHolds(time.seconds))
        throw MediaError("%s%s is dated %s, which a FAT disk cannot hold (its times run from 1980 to 2107 in local time): "
                         "give the file a time within those years",
                         where.c_str(), what.c_str(), zone.Describe(time.seconds).c_str());
}
