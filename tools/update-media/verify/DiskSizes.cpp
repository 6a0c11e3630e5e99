/*
 * Compares each medium of a set with a single disk geometry, taken from the options or from
 * build's note. The constructor settles whether there is a geometry to compare with, and Check
 * does nothing without one. The image and the folder of a medium are tested separately, so one
 * medium can give two errors.
 */
#include "tools/update-media/verify/DiskSizes.h"

#include <filesystem>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/format/DiskFormat.h"
#include "tools/update-media/verify/Verify.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(std::uint64_t n) { return Counted(n, "byte", "bytes"); }

} // namespace

DiskSizes::DiskSizes(const VerifyOptions& options, const MediaSet& set, VerifyReport& report)
    : set(set), report(report), checked(options.checkDiskSize), geometry(options.geometry)
{
    if (!options.readNote || checked)
        return;
    const std::string folder = MediaSet::NoteFolder(options.dirs);
    // Without a note checked stays false, and the sizes are not looked at.
    if (!ReadDiskNote(folder, geometry))
        return;
    checked = true;
    report.Report("disks: " + DescribeGeometry(geometry) + ", as noted in " + folder + "/" + DiskNoteName);
}

void DiskSizes::Check() const
{
    if (!checked)
        return;
    // May be null for a geometry that matches no named format; then images are not compared, but
    // the folders are still measured.
    const DiskFormat* format = FormatOf(geometry);
    for (const Medium& medium : set.Media()) {
        if (!medium.image.empty()) {
            std::error_code error;
            const std::uint64_t size = fs::file_size(HostPath(medium.image), error);
            const DiskFormat* imageFormat = FormatWithRawSize(size);
            if (format != nullptr && imageFormat != format)
                report.Error(Where(medium.image), "is " + (imageFormat ? std::string("a ") + imageFormat->name + " image" : "no floppy image") +
                                                      " (" + Bytes(size) + "), not a " + format->name + " one");
        }
        // The files of several disks lie together here, so their sum says nothing about any one
        // disk.
        if (medium.markers.size() > 1) {
            report.Report("medium " + medium.folder + " holds several disks: its size is not checked");
            continue;
        }
        const FatDisk disk = MeasureFolder(medium.folder, geometry);
        // Both figures are shown because many small files can use up the root entries while bytes
        // are still free.
        const std::string usage = Grouped(disk.UsedBytes()) + " of " + Grouped(geometry.Clusters() * geometry.clusterSize) + " bytes, " +
                                  std::to_string(disk.RootEntriesUsed()) + " of " + std::to_string(geometry.rootEntries) + " root entries";
        if (!disk.WithinLimits())
            report.Error(Where(medium.folder), "does not fit the disk: " + usage);
        else
            report.Report("medium " + medium.folder + ": " + usage);
    }
}
