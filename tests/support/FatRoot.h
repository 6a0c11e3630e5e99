// The root folder of a FAT floppy image, read from its bytes as the format
// lays it out, so that tests see what mtools wrote without trusting it to
// say so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FatRootEntry {
    std::string shortName;      // the 11 bytes of the 8.3 name
    unsigned char attributes = 0;
    unsigned char caseFlags = 0; // 0x08: base in lower case, 0x10: extension
    std::uint16_t time = 0;     // hours << 11 | minutes << 5 | seconds / 2
    std::uint16_t date = 0;     // (year - 1980) << 9 | month << 5 | day
    std::uint32_t size = 0;
    int longNameEntries = 0;    // the long-name entries just before it
};

// The entries in use in the root, in order, long-name entries folded into
// the entry they belong to; the volume label is left out.
inline std::vector<FatRootEntry> FatRoot(const std::string& image)
{
    auto word = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(image[at]) | static_cast<unsigned char>(image[at + 1]) << 8); };
    const unsigned bytesPerSector = word(11);
    const unsigned reserved = word(14);
    const unsigned fats = static_cast<unsigned char>(image[16]);
    const unsigned rootEntries = word(17);
    const unsigned sectorsPerFat = word(22);
    const std::size_t root = static_cast<std::size_t>(reserved + fats * sectorsPerFat) * bytesPerSector;
    std::vector<FatRootEntry> entries;
    int longNames = 0;
    for (unsigned i = 0; i < rootEntries; ++i) {
        const std::size_t at = root + 32 * i;
        const unsigned char first = static_cast<unsigned char>(image[at]);
        if (first == 0x00)
            break;
        if (first == 0xE5)
            continue;
        const unsigned char attributes = static_cast<unsigned char>(image[at + 11]);
        if (attributes == 0x0F) {
            ++longNames;
            continue;
        }
        if (attributes & 0x08) { // the volume label
            longNames = 0;
            continue;
        }
        FatRootEntry entry;
        entry.shortName = image.substr(at, 11);
        entry.attributes = attributes;
        entry.caseFlags = static_cast<unsigned char>(image[at + 12]);
        entry.time = static_cast<std::uint16_t>(word(at + 22));
        entry.date = static_cast<std::uint16_t>(word(at + 24));
        entry.size = word(at + 28) | static_cast<std::uint32_t>(word(at + 30)) << 16;
        entry.longNameEntries = longNames;
        longNames = 0;
        entries.push_back(entry);
    }
    return entries;
}
