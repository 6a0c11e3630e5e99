// One medium of a set as the tool reads it: a folder of the maker's
// computer that the engine would find in the drive (for a floppy image, the
// folder it was read into), and the disks whose markers it holds.
#pragma once

#include <set>
#include <string>

struct Medium {
    std::string folder;  // where its files are read from
    std::set<int> markers; // the disk numbers of its markers
    std::string image;   // the floppy image it was read from, else empty
};
