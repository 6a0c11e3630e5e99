// update-media verify: walks a set of update media as the engine would,
// without installing anything, and says whether the update would apply.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tools/update-media/format/DiskPlan.h"

struct VerifyOptions {
    // Several folders: one disk each, the first the one the update starts
    // from.
    std::vector<std::string> dirs;
    // One folder: a one-folder set (it holds "Corvell.fix"), the parent of
    // disk1, disk2, ... folders, or the parent of disk1.img, disk2.img, ...
    // floppy images (read through mtools). An image may also be given itself.
    bool checkDiskSize = false; // each disk must fit geometry
    DiskGeometry geometry;
    bool readNote = false;      // without checkDiskSize: check against the disks that build noted, when it did
    bool quiet = false;         // problems only, no report
    // Paths shown as other names on the progress line (build's check of
    // what it wrote: its work folders as OUTDIR).
    std::vector<std::pair<std::string, std::string>> shownAs;
};

struct VerifyResult {
    int errors = 0;
    int warnings = 0;
};

// Reports on out, problems (each naming the file and line at fault) on
// problems. Raises MediaError when the folders are no media set at all.
VerifyResult VerifyMedia(const VerifyOptions& options, std::ostream& out, std::ostream& problems);
