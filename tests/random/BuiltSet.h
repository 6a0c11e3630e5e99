// A set as build wrote it, read by the test's own means: the disks as host
// folders (images unpacked with mcopy, their times read in the users' zone,
// and measured: root entries from the image's bytes, free bytes as mdir
// counts them), the note of the disks and the info file's entries.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class BuiltSet {
public:
    // outDir as build wrote it (disk folders, images, or one folder);
    // images are unpacked below unpackFolder, their times read in the zone
    // that the set's disk-format.txt records (zone when it records none).
    BuiltSet(const std::string& outDir, bool images, bool oneDir, const std::string& unpackFolder, const std::string& zone);

    struct Entry {
        std::vector<int> disks;
        std::string source; // code page 949, as the info file holds it
        std::string dest;   // empty when the line gives none
    };
    struct ImageFacts {
        int rootEntries = 0;        // in use, the volume label's included
        std::uint64_t freeBytes = 0;
    };

    int DiskCount() const { return static_cast<int>(folders.size()); }
    // The host folder with the files of disk n (from 1); for a one-folder
    // set, the one folder.
    const std::string& DiskFolder(int disk) const { return folders[static_cast<std::size_t>(disk - 1)]; }
    // Every file below a disk's folder: name on the medium (backslashes) -> host path.
    std::map<std::string, std::string> Files(int disk) const;

    std::vector<Entry> entries;
    std::map<std::string, std::string> values; // APPNAME, ... (code page 949)
    std::vector<ImageFacts> images;            // per image, from disk 1
    std::string noteZone;                      // time-zone= of disk-format.txt
    std::vector<std::string> problems;         // what could not be read

    // The TZ value under which mtools reads the zone's local times as the
    // tool writes them (Asia/Seoul: UTC+9 all year).
    static std::string TzOf(const std::string& zone);
    // The environment of the test's own mtools runs.
    static std::vector<std::string> MtoolsEnvironment(const std::string& zone);

private:
    void ReadInfo();

    std::vector<std::string> folders;
};
