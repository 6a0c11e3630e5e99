// Two releases of an application made from a seed: OLD, as the users have
// it installed, and NEW; what update-media diff must say of them; and the
// update they give, as a random set (the build's options, the files the
// update brings in the manifest's order, the installation that holds OLD).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/random/RandomSet.h"

struct ReleasePair {
    struct File {
        std::string path; // below its release, '/' between folders (UTF-8)
        std::string bytes;
        std::int64_t time = 0; // seconds since 1970
    };

    std::uint64_t seed = 0;
    std::string summary;

    // ---- the releases: folders parents first, every folder named
    std::vector<std::string> oldFolders, newFolders;
    std::vector<File> oldFiles, newFiles;

    // ---- what diff must say, each a path below its release
    std::vector<std::string> removed;     // below OLD: a file, or a folder (ending in '/'), that NEW lacks
    std::vector<std::string> asked;       // below NEW: changed, not later than the installed one as a disk keeps it
    std::vector<std::string> leftOut;     // below NEW: files in folders that OLD lacks
    std::vector<std::string> freshFolders; // below NEW: the first folders on a path that OLD lacks, holding files
    std::vector<std::string> emptyFresh;  // below NEW: folders that OLD lacks, with no files
    std::vector<std::string> unnamed;     // below NEW: files of the same bytes, whatever their times: never named
    std::vector<File> odd;                // below NEW: no regular file, left out with a warning; bytes the kind (WorkFolder::MakeOdd)
    std::uint64_t removedFiles = 0;       // files of OLD alone, those of removed folders counted

    // The update: set.files are what it brings, in the manifest's order
    // (byte order of the paths below NEW); set.untouched what the
    // installation keeps (the same bytes, or files of OLD alone).
    RandomSet set;
    std::uint64_t added = 0, changed = 0, same = 0;
};
