// The folders that an update's files are installed into. Nothing makes
// folders at the user's, so the installation must already have each: the
// maker is told once a folder, at its first file, with the number of files
// that go there. A name cannot be a file and a folder of the installation
// at once.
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

    // The index of the first name that lies in the name at index, as in a
    // folder, at any depth (DATA\X.DAT and DATA\SUB\Y.DAT lie in DATA):
    // the installation cannot have both a file and a folder of one name.
    // npos when none does.
    std::size_t FirstInside(std::size_t index) const;

private:
    struct Folder {
        std::size_t first = 0;
        std::size_t files = 0;
    };
    std::vector<std::string> names;
    std::map<std::string, Folder> folders;      // by the folder's name in capitals
    std::map<std::string, std::size_t> within;  // every folder, at any depth, in capitals: its first name
};
