// A new file's time goes onto the medium and, through the engine, onto the
// user's drive: a FAT drive holds local times from 1980 to 2107 alone.
#pragma once

#include <string>

#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/image/TimeZone.h"

class FatTime {
public:
    // Raises MediaError naming what (after where) and its time in the
    // users' zone when a FAT disk cannot hold the time.
    static void Check(const std::string& where, const std::string& what, const HostTime& time, const TimeZone& zone);
};
