// update-media verify: walks a set of update media as the engine would,
// without installing anything, and says whether the update would apply.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/update-media/DiskPlan.h"

struct VerifyOptions {
    // Several folders: one disk each, the first the one the update starts
    // from. One folder: a one-folder set (it holds "Corvell.fix"), or the
    // parent of disk1, disk2, ... folders.
    std::vector<std::string> dirs;
    bool checkDiskSize = false; // each disk folder must fit geometry
    DiskGeometry geometry;
    bool quiet = false;         // problems only, no report
};

struct VerifyResult {
    int errors = 0;
    int warnings = 0;
};

// Reports on out, problems (each naming the file and line at fault) on
// problems. Raises MediaError when the folders are no media set at all.
VerifyResult VerifyMedia(const VerifyOptions& options, std::ostream& out, std::ostream& problems);

// The command line of "update-media verify".
int RunVerify(const std::vector<std::string>& args);
