// The system's temp folder (TMPDIR) is missing, not a folder, or full: the
// tool could not do its work there. Not a fault of the set being read, so
// verify and check say they could not check, and exit 2.
#pragma once

#include <string>

#include "tools/update-media/base/MediaError.h"

class TempFolderError : public MediaError {
public:
    // reason: what failed there ("No such file or directory", "it is full").
    explicit TempFolderError(const std::string& reason);
};

// The temp folder as the maker set it: the first of TMPDIR, TMP, TEMP and
// TEMPDIR that is set (as the library takes them), or the system's default.
std::string TempFolderName();

// True when path lies in the temp folder.
bool InTempFolder(const std::string& path);
