// What a build lays out: each file (or each of its parts) on a disk, and
// the info file that names them. The info file's size depends on the disk
// lists, which depend on the room it leaves on disk 1: planned again with
// room for it until it fits. Files whose medium name the maker did not give
// go into subfolders of their disk where its root is full (PlanDisks).
#pragma once

#include <string>
#include <vector>

#include "tools/update-media/base/Progress.h"
#include "tools/update-media/build/ReadmeFile.h"
#include "tools/update-media/build/ShippingProgram.h"
#include "tools/update-media/build/SourceFile.h"
#include "tools/update-media/format/DiskPlan.h"
#include "tools/update-media/manifest/Manifest.h"

class SetPlan {
public:
    // The files to read keep their room on their disks. Raises MediaError
    // (naming the manifest's line) when a file does not fit, a file to read
    // is for a disk the set does not have, or a line in the info file would
    // be too long.
    SetPlan(const Manifest& manifest, const std::vector<SourceFile>& sources, const std::vector<ReadmeFile>& readmes,
            const ShippingProgram& launcher, const ShippingProgram& engine, const DiskGeometry& geometry, Progress& progress);

    DiskPlan disks;
    std::string info; // the info file, in code page 949, with CR LF line ends

    // "1+2+3": the disks of a file's parts.
    static std::string DiskList(const std::vector<PlacedPart>& parts);

    static constexpr const char* InfoName = "Corvell.fix";

private:
    static std::string InfoText(const Manifest& manifest, const std::vector<SourceFile>& sources,
                                const std::vector<std::vector<PlacedPart>>& placement);
};
