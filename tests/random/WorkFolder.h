// A fresh folder for one random set: the maker's project (manifest, new
// files, programs), the built set and whatever the checks unpack. Removed
// when done, unless RANDOM_SETS_KEEP is set (then its path is printed).
#pragma once

#include <cstdint>
#include <string>

#include "tests/random/RandomSet.h"

class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& Path() const { return path; }

    // The maker's project in folder (below Path()): the manifest m.txt, the
    // new files with their times, and stand-ins of the programs in progs/
    // (none when programs is false). Returns the manifest's path.
    std::string WriteProject(RandomSet& set, const std::string& folder, bool programs = true) const;
    // The user's installation as a host folder: the old files and folders,
    // names in UTF-8 (as Wine's drive C: holds them), old times kept.
    void WriteInstallation(const RandomSet& set, const std::string& folder) const;

    static void WriteFile(const std::string& path, const std::string& bytes, std::int64_t time);
    // In a file's place: a "fifo", a "device" link (to /dev/zero), a
    // "dangling" link, a "link" to a file beside it, or a "folder".
    static void MakeOdd(const std::string& file, const std::string& kind);
    static std::string ReadFile(const std::string& path);

private:
    std::string path;
};
