// Test controls of the stand-in's CopyFileA.
#pragma once

#include <cstdint>
#include <string>

#include "standin/base.h"

namespace standin {

// Copies cut short: from now on, CopyFileA of a source whose path contains
// pathContains copies only its first bytes bytes (all of a shorter file).
// With error NO_ERROR it then reports success, with the times and
// attributes of a whole copy, as a platform does that takes a read failing
// midway (a bad sector, a disk pulled out) for the end of the file. With
// another error (ERROR_DISK_FULL: the destination's disk is full) it fails
// with that error and leaves the cut copy where it is, as Wine leaves it.
// Reset forgets it.
void CutCopies(const std::string& pathContains, std::uint64_t bytes, DWORD error = NO_ERROR);

} // namespace standin
