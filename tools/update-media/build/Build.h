// update-media build: from a manifest to update media that the engine
// applies: disk folders (or floppy images) that each fit a disk, with their markers, the files
// packed where asked (or where it saves room), files too large for the room
// left cut into parts, "Corvell.fix" with the disk lists, and the launcher
// and the engine on disk 1.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/update-media/format/DiskPlan.h"
#include "tools/update-media/image/TimeZone.h"

struct BuildOptions {
    std::string manifest;
    std::string outDir;
    DiskGeometry geometry;            // the default: a 1.44 MB floppy
    bool oneDir = false;              // everything in outDir itself
    bool diskSizeGiven = false;       // with oneDir: lay disks out all the same
    bool images = false;              // disk1.img, disk2.img, ... (a format of DiskFormat.h) in place of folders
    std::string label;                // the images' volume label; empty: made from APPNAME
    std::vector<std::string> programDirs; // where Corvell.exe and Brevant.bin are found
    std::string timeZone = TimeZone::UsersDefault; // the users' zone: the images' times are its local times
};

// Builds the media. The report (what lies on which disk) goes to out,
// warnings to warnings. Raises MediaError.
void BuildMedia(const BuildOptions& options, std::ostream& out, std::ostream& warnings);
