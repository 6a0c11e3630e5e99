// The edges of a random set: a folder on the medium filled to its
// cluster's last entry, a disk filled to its last byte and a root folder to
// its last entry (or one over), measured by a first build.
#include <algorithm>
#include <cstdio>

#include "tests/random/SetGenerator.h"

void SetGenerator::FolderEdge(RandomSet& set)
{
    folderEdge = true;
    // A folder on the medium whose entries ("." and ".." with them) fill
    // its clusters to the last entry, or one over.
    const int perCluster = static_cast<int>(set.cluster / 32);
    const int count = static_cast<int>(dice.Pick(std::vector<int>{1, 1, 2})) * perCluster - 2 + static_cast<int>(dice.Below(2));
    std::string folder;
    do
        folder = NameMaker::Upper(names.Folder(true)).substr(0, 8);
    while (book.Clashes(folder) || !NameMaker::GoodPart(folder));
    folder = book.Spelling(folder);
    const bool tiny = set.capacity < static_cast<std::uint64_t>(2 * count + 8) * set.cluster;
    for (int i = 0; i < count; ++i) {
        NewFile file = OneFile(set);
        char name[16];
        std::snprintf(name, sizeof name, "E%02d.DAT", i);
        file.mediumName = folder + "\\" + name;
        book.Add(file.mediumName);
        file.installWritten = true;
        if (NameMaker::Upper(file.pack) != "NO" && dice.Chance(50))
            file.pack = "no";
        file.bytes = Bytes(tiny ? static_cast<std::size_t>(dice.Below(2)) : static_cast<std::size_t>(dice.Between(0, static_cast<std::int64_t>(set.cluster))),
                           0, dice.Raw());
        set.files.push_back(file);
    }
}

void SetGenerator::EdgeFile(RandomSet& set)
{
    NewFile file = OneFile(set);
    std::string medium;
    const bool inFolder = dice.Chance(25);
    for (int i = 0;; ++i) {
        medium = (inFolder ? book.Spelling("EDGES") + "\\" : std::string()) + "EDGE" + std::to_string(i) + ".DAT";
        if (!book.Clashes(medium))
            break;
    }
    book.Add(medium);
    file.mediumName = medium;
    file.installWritten = true;
    file.pack = "no";
    file.bytes.clear(); // given its size once the probe has measured the disk
    set.files.push_back(file);
}

void SetGenerator::MeetEdge(RandomSet& set, const Probe& probe)
{
    if (set.edge == RandomSet::Edge::None || set.bad)
        return;
    const std::size_t disks = probe.usedBytes.size();
    set.probeDisks = static_cast<int>(disks);
    set.probeRoom = set.capacity - probe.usedBytes.back();
    const std::uint64_t c = set.cluster;
    if (set.edge == RandomSet::Edge::DiskFill) {
        const std::uint64_t room = set.capacity - probe.usedBytes.back();
        // A file in a folder that fills a disk with its folder alone cannot
        // go one over: no disk would hold it (seed 262).
        if (set.files.back().mediumName.find('\\') != std::string::npos && probe.usedBytes.back() <= c && set.edgeDelta > 0)
            set.edgeDelta = 0;
        const std::int64_t size = std::max<std::int64_t>(0, static_cast<std::int64_t>(room) + set.edgeDelta);
        set.files.back().bytes = Bytes(static_cast<std::size_t>(size), 1, set.seed + 77);
        return;
    }
    const int free = set.rootTotal - probe.rootUsed.back();
    const int count = free + set.edgeDelta;
    // The info file on disk 1 grows by a line a file: disk 1 must have the room.
    const std::uint64_t growth = 16 * static_cast<std::uint64_t>(count) + 64;
    if (count <= 0 || set.capacity - probe.usedBytes.front() < (growth + c - 1) / c * c + c) {
        set.edge = RandomSet::Edge::None;
        return;
    }
    std::string prefix;
    for (const char* candidate : {"Q", "W", "K", "Z", "J"}) {
        bool used = false;
        for (const NewFile& file : set.files) {
            const std::string name = file.mediumName.empty() ? MediumNames::Default(file.installName, file.made) : file.mediumName;
            used = used || NameMaker::Upper(name).compare(0, 1, candidate) == 0;
        }
        if (!used) {
            prefix = candidate;
            break;
        }
    }
    if (prefix.empty()) {
        set.edge = RandomSet::Edge::None;
        return;
    }
    const std::int64_t time = set.files.empty() ? set.programTime : set.files.front().time;
    for (int i = 0; i < count; ++i) {
        NewFile file;
        char name[16];
        std::snprintf(name, sizeof name, "%s%05d", prefix.c_str(), i);
        file.pack = "no";
        file.hostName = std::string("new/fill/") + name;
        file.installName = name;
        file.time = time;
        set.files.push_back(file);
    }
}
