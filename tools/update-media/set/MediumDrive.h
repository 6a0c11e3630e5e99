// A medium put in a drive, so that the engine's own code reads it: the
// SourceDir the engine would have for a folder of the maker's computer.
// Natively the folder becomes a drive letter of the stand-in; on Windows
// the folder is its own path.
#pragma once

#include <string>

class MediumDrive {
public:
    // The engine's SourceDir for the folder in drive letter ("M:").
    static std::string Insert(const std::string& folder, char letter = 'M');
};
