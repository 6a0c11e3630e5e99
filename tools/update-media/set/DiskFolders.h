// A set laid out as one folder a disk, as the engine would find each disk
// in the drive: folder/1, folder/2, ... the medium that holds the marker of
// disk 1, 2, ..., and folder/start the one the update starts from, each
// with the files' times as the set gives them (an image's as read in the
// users' zone). A medium that holds several disks is copied once and
// linked for the others.
#pragma once

#include <map>
#include <string>

#include "tools/update-media/set/MediaSet.h"

class DiskFolders {
public:
    // folder must be new or empty, and not within a medium of the set.
    // Raises MediaError.
    DiskFolders(const MediaSet& set, const std::string& folder);

    const std::string& Start() const { return start; }
    // By disk number; a disk whose marker no medium holds has none.
    const std::map<int, std::string>& Disks() const { return disks; }
    // The medium each copy was made from, as messages name it.
    const std::map<std::string, std::string>& From() const { return from; }

private:
    std::string start;
    std::map<int, std::string> disks;
    std::map<std::string, std::string> from;
};
