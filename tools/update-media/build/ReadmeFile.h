// A file for the user to read (a README.TXT) as build puts it on the
// medium: its bytes and time, whole and as they are, in the root of its
// disk. The info file does not name it.
#pragma once

#include <string>

#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/image/TimeZone.h"
#include "tools/update-media/manifest/Manifest.h"

class ReadmeFile {
public:
    // Reads it; where is "manifest:line: ". Raises MediaError (after where)
    // when the file is missing, larger than FAT holds or dated outside
    // FAT's years.
    ReadmeFile(const ManifestReadFile& file, const std::string& where, const TimeZone& zone);

    const ManifestReadFile* file;
    std::string where;
    std::string data;
    HostTime time;
};
