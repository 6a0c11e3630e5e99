// The folders that an update's files are installed into. Nothing makes
// folders at the user's, so the installation must already have each: the
// maker is told once a folder, at its first file, with the number of files
// that go there.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class InstallFolders {
public:
    // The install names in the order of their lines (code page 949,
    // backslashes between folders).
    explicit InstallFolders(const std::vector<std::string>& installNames);

    // The warning (UTF-8) for the name at index when it is the first to go
    // into its folder; empty for a later one and for a name without folder.
    std::string WarningFor(std::size_t index) const;

private:
    struct Folder {
        std::size_t first = 0;
        std::size_t files = 0;
    };
    std::vector<std::string> names;
    std::map<std::string, Folder> folders; // by the folder's name in capitals
};
