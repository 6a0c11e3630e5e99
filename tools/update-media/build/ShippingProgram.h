// A program that goes on disk 1 of every set (the launcher Corvell.exe and
// the engine Brevant.bin), read from the folders of the Windows programs.
#pragma once

#include <string>
#include <vector>

#include "tools/update-media/base/MediaFiles.h"

class ShippingProgram {
public:
    // Finds name in the first of dirs that holds it, directly or in its
    // subfolder (a build folder: launcher/, engine/), and reads it. Raises
    // MediaError naming the folders looked in.
    ShippingProgram(const std::vector<std::string>& dirs, const char* name, const char* subfolder);

    std::string name;
    std::string path;
    std::string data;
    HostTime time;

    // The programs' default folder: installed beside the tool, else the
    // i686 build the tool was built with.
    static std::string DefaultDir();
};
