// The names of the subfolders that build puts files into where a disk's
// root is full: SUB1, SUB2, ..., plain 8.3 names, each passed over when it
// would meet a name of the set: a file's name on the medium (or its first
// folder), plain or packed, the names of its parts, the short name that FAT
// gives one of them, a file to read, or a name of the update's own.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tools/update-media/build/ReadmeFile.h"
#include "tools/update-media/build/SourceFile.h"

class SubfolderNames {
public:
    SubfolderNames(const std::vector<SourceFile>& sources, const std::vector<ReadmeFile>& readmes);

    // The n-th name (from 1); the same n always gives the same name.
    std::string Name(int n);

    static constexpr std::size_t MaxLength = 8;

private:
    bool Free(const std::string& name) const;
    void Take(const std::string& name);

    std::set<std::string> taken; // in capitals
    std::vector<std::string> given;
    unsigned next = 1;
};
