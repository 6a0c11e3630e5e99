// Test controls of the stand-in's CopyFileA.
#pragma once

#include <cstdint>
#include <string>

namespace standin {

// A copy cut short that reports success, as a platform does that takes a
// read failing midway (a bad sector, a disk pulled out) for the end of the
// file: from now on, CopyFileA of a source whose path contains pathContains
// copies only its first bytes bytes (all of a shorter file) and returns
// TRUE, with the times and attributes of a whole copy. Reset forgets it.
void CutCopies(const std::string& pathContains, std::uint64_t bytes);

} // namespace standin
