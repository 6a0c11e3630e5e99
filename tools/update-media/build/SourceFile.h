// One file of the manifest as build puts it on the medium: the new file's
// bytes and time, its name on the medium, and its packed bytes when it is
// packed (as the manifest asks, or where packing saves room).
#pragma once

#include <cstddef>
#include <string>

#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/Progress.h"
#include "tools/update-media/format/DiskPlan.h"
#include "tools/update-media/image/TimeZone.h"
#include "tools/update-media/manifest/Manifest.h"

class SourceFile {
public:
    // The manifest's index-th file (of count), where is "manifest:line: "
    // (and the file's path, for a file of a folder line), baseName its name
    // on the medium before packing (MediumNameRule). Reads and packs it.
    // Raises MediaError (after where) when the file is missing, too large
    // or dated outside FAT's years, or its medium name does not go with its
    // packing.
    SourceFile(const ManifestFile& file, const std::string& where, const std::string& baseName, std::size_t index, std::size_t count,
               const DiskGeometry& geometry, const TimeZone& zone, Progress& progress);

    // The checks of the constructor that need no reading of the data, so
    // that every file's problem is found before any file is packed: the
    // new file is there, a regular file of at most 4 GB (below 2 GB where
    // it must be packed) dated in FAT's years, and its medium name goes
    // with its packing. Raises MediaError after where.
    static void Check(const ManifestFile& file, const std::string& where, const std::string& baseName, const TimeZone& zone);

    // Said when packing was asked for and the data does not pack: packed,
    // it is larger than it is. Empty otherwise.
    std::string PackingGrows() const;
    // The bytes of part i (from 1) as placed; whole: the file is not split.
    std::string PartData(const PlacedPart& part, int i, bool whole) const;

    const ManifestFile* file;
    std::string where;      // "manifest:line: "
    std::string data;       // the new file's bytes
    HostTime time;
    std::string baseName;   // the name on the medium before packing
    bool packed = false;
    std::string packedData; // the whole file packed, when packed
    std::string mediumName; // the whole file's name on the medium

private:
    void Read();
    void Pack(std::size_t index, std::size_t count, const DiskGeometry& geometry, Progress& progress);
};
