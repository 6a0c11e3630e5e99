/*
 * Reads a finished set back from the disk without the code that built it. The constructor first
 * finds the time zone in the note, then gathers one folder per disk, unpacking and measuring
 * images with mtools, and last parses the info file on disk 1. What cannot be read is mostly added
 * to problems rather than thrown, so a caller should look there before relying on the entries.
 */
#include "tests/random/BuiltSet.h"

#include <filesystem>
#include <fstream>

#include "tests/random/NameMaker.h"
#include "tests/random/ToolRun.h"
#include "tests/random/WorkFolder.h"
#include "tests/support/FatRoot.h"

namespace fs = std::filesystem;

// POSIX writes the offset as what must be added to local time to reach UTC, so a zone nine hours
// ahead is -9.
std::string BuiltSet::TzOf(const std::string& zone)
{
    if (zone == "Asia/Seoul")
        return "KST-9";
    if (zone == "UTC")
        return "UTC0";
    return zone;
}

// mtools' check of the FAT on opening is left out: it refuses a chain into
// the disk's last cluster, which the system reads as any other.
std::vector<std::string> BuiltSet::MtoolsEnvironment(const std::string& zone)
{
    return {"TZ=" + TzOf(zone), "MTOOLSRC=/dev/null", "HOME=/nonexistent", "LC_ALL=C.UTF-8", "MTOOLS_NO_VFAT=0",
            "MTOOLS_LOWER_CASE=0", "MTOOLS_SKIP_CHECK=1"};
}

BuiltSet::BuiltSet(const std::string& outDir, bool isImages, bool oneDir, const std::string& unpackFolder, const std::string& zone)
{
    std::ifstream note(outDir + "/disk-format.txt");
    for (std::string line; std::getline(note, line);)
        if (line.compare(0, 10, "time-zone=") == 0)
            noteZone = line.substr(10);
    // The images' times are local times of the zone the note records.
    const std::string imageZone = noteZone.empty() ? zone : noteZone;
    // The one folder is listed once for itself and once more for each further diskN.fix, so that
    // DiskCount still gives the number of disks: with disk2.fix and disk3.fix present it is 3.
    if (oneDir) {
        folders.push_back(outDir);
        for (int disk = 2; fs::exists(outDir + "/disk" + std::to_string(disk) + ".fix"); ++disk)
            folders.push_back(outDir);
    } else if (isImages) {
        // Disks are numbered without gaps; the first missing number ends the set.
        for (int disk = 1;; ++disk) {
            const std::string image = outDir + "/disk" + std::to_string(disk) + ".img";
            if (!fs::exists(image))
                break;
            const std::string folder = unpackFolder + "/disk" + std::to_string(disk);
            fs::create_directories(folder);
            // -m keeps the files' times, which are compared later, and -n overwrites without
            // asking, as nobody is there to answer.
            const ToolRun copy = ToolRun::Run("mcopy", {"-s", "-m", "-n", "-i", image, "::*", folder + "/"}, MtoolsEnvironment(imageZone));
            if (copy.status != 0)
                problems.push_back(image + ": mcopy could not read it: " + copy.out + copy.err);
            // Added even when mcopy failed, so that position n - 1 remains disk n.
            folders.push_back(folder);

            ImageFacts facts;
            facts.rootEntries = 1; // the volume label
            // Each root entry takes its own slot plus those of its long name: one file with two
            // long-name slots gives 1 + 1 + 2 = 4.
            for (const FatRootEntry& entry : FatRoot(WorkFolder::ReadFile(image)))
                facts.rootEntries += 1 + entry.longNameEntries;
            const ToolRun dir = ToolRun::Run("mdir", {"-i", image, "::"}, MtoolsEnvironment(imageZone));
            const auto at = dir.out.find(" bytes free");
            if (dir.status != 0 || at == std::string::npos) {
                problems.push_back(image + ": mdir gave no free bytes: " + dir.out + dir.err);
            } else {
                // Only digits are kept from the start of that line, because mdir groups them with
                // blanks: "1 457 664 bytes free" gives 1457664.
                std::string digits;
                for (auto i = dir.out.rfind('\n', at) + 1; i < at; ++i)
                    if (dir.out[i] >= '0' && dir.out[i] <= '9')
                        digits += dir.out[i];
                facts.freeBytes = std::stoull(digits);
            }
            images.push_back(facts);
        }
    } else {
        for (int disk = 1; fs::is_directory(outDir + "/disk" + std::to_string(disk)); ++disk)
            folders.push_back(outDir + "/disk" + std::to_string(disk));
    }
    // ReadInfo indexes the first folder, so it may run only when there is one.
    if (folders.empty())
        problems.push_back(outDir + " holds no disk");
    else
        ReadInfo();
}

// Names are relative to the disk's folder, with the separators turned round: sub/a.bin becomes
// sub\a.bin.
std::map<std::string, std::string> BuiltSet::Files(int disk) const
{
    std::map<std::string, std::string> files;
    const std::string& folder = DiskFolder(disk);
    for (auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::string name = fs::relative(entry.path(), folder).string();
        for (char& c : name)
            if (c == '/')
                c = '\\';
        files[name] = entry.path().string();
    }
    return files;
}

void BuiltSet::ReadInfo()
{
    std::string text;
    try {
        text = WorkFolder::ReadFile(DiskFolder(1) + "/Corvell.fix");
    } catch (const std::exception& error) {
        problems.push_back(std::string("disk 1 has no info file: ") + error.what());
        return;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        // Looked for before the colon, so a value may itself contain colons, as a path with a
        // drive letter does.
        const auto equals = line.find('=');
        if (equals != std::string::npos) {
            // Keys are stored in upper case, and a repeated key keeps its last value.
            values[NameMaker::Upper(line.substr(0, equals))] = line.substr(equals + 1);
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            problems.push_back("the info file has a line that is neither a key nor a file: " + line);
            continue;
        }
        Entry entry;
        // Collects the disk numbers before the colon: "1+2:a.bin>b.bin" gives disks 1 and 2,
        // source a.bin and dest b.bin.
        for (std::size_t at = 0; at < colon;) {
            auto plus = line.find('+', at);
            // A plus behind the colon belongs to a file name and must not split the number.
            if (plus == std::string::npos || plus > colon)
                plus = colon;
            entry.disks.push_back(std::stoi(line.substr(at, plus - at)));
            at = plus + 1;
        }
        const std::string rest = line.substr(colon + 1);
        const auto arrow = rest.find('>');
        // Without an arrow the length is npos, so the whole rest is the source and dest stays
        // empty.
        entry.source = rest.substr(0, arrow);
        if (arrow != std::string::npos)
            entry.dest = rest.substr(arrow + 1);
        entries.push_back(entry);
    }
}
