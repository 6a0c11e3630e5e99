/*
 * Gives the path under which a medium's folder is opened: with backslashes on Windows, elsewhere
 * as a drive letter mapped to it.
 */
#include "tools/update-media/set/MediumDrive.h"

#include <algorithm>
#include <filesystem>

#include "tools/update-media/base/MediaFiles.h"

#ifndef _WIN32
#include "standin/control.h"
#endif

std::string MediumDrive::Insert(const std::string& folder, char letter)
{
#ifdef _WIN32
    (void)letter;
    std::string dir = folder;
    std::replace(dir.begin(), dir.end(), '/', '\\');
    return dir;
#else
    std::error_code ignored;
    // Made absolute, so the mapping does not hang on the current folder.
    standin::MapDrive(letter, std::filesystem::absolute(HostPath(folder), ignored).string());
    return std::string(1, letter) + ":";
#endif
}
