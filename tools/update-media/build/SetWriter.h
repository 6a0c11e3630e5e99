// Writes a planned set into the output folder: disk1, disk2, ... folders
// (or everything in one folder), each with its marker, the programs and the
// info file on disk 1, and every file or part on its disk, with its time;
// or floppy images made from such folders. What is written must pass
// verify, read as the engine reads it. It is put in place as OUTDIR only
// when all went well.
#pragma once

#include <string>
#include <vector>

#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/Progress.h"
#include "tools/update-media/build/Build.h"
#include "tools/update-media/build/OutputFolder.h"
#include "tools/update-media/build/ReadmeFile.h"
#include "tools/update-media/build/SetPlan.h"
#include "tools/update-media/build/ShippingProgram.h"
#include "tools/update-media/build/SourceFile.h"
#include "tools/update-media/image/TimeZone.h"

class SetWriter {
public:
    SetWriter(const BuildOptions& options, const DiskGeometry& geometry, const TimeZone& zone, Progress& progress);

    // label: the images' volume label. newest: the time of the markers, the
    // info file and the images' labels and folders. Raises MediaError;
    // OUTDIR is then as it was found.
    void Write(const SetPlan& plan, const std::vector<SourceFile>& sources, const std::vector<ReadmeFile>& readmes,
               const ShippingProgram& launcher, const ShippingProgram& engine, const std::string& label, const HostTime& newest);

private:
    std::string FolderOf(const std::string& root, int disk) const;
    void WriteFolders(const std::string& root, const SetPlan& plan, const std::vector<SourceFile>& sources,
                      const std::vector<ReadmeFile>& readmes, const ShippingProgram& launcher, const ShippingProgram& engine,
                      const HostTime& newest);
    void MakeImages(const std::string& outDir, const std::string& root, int diskCount, const std::string& label,
                    const HostTime& newest);
    // Raises MediaError, naming OUTDIR, when what was written to folder
    // does not pass verify: a fault of the tool itself.
    void Verify(const std::string& folder, bool images, const OutputFolder& output) const;

    const BuildOptions& options;
    DiskGeometry geometry;
    const TimeZone& zone;
    Progress& progress;
};
