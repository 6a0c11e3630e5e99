/*
 * Turns a finished plan into disk folders or floppy images. Write first lays out the disk folders
 * through WriteFolders and checks them; when images are wanted, it then makes one from each folder
 * and checks those too. The work goes on under the path that OutputFolder gives, and Commit is the
 * last call, so a step that throws leaves before the result is put in place. The markers, the info
 * file and the images take their time from one value passed down, newest.
 */
#include "tools/update-media/build/SetWriter.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/ScratchFolder.h"
#include "tools/update-media/build/OutputFolder.h"
#include "tools/update-media/format/DiskFormat.h"
#include "tools/update-media/image/FloppyImage.h"
#include "tools/update-media/verify/Verify.h"

namespace fs = std::filesystem;

namespace {

void MakeFolder(const std::string& path)
{
    std::error_code error;
    fs::create_directories(HostPath(path), error);
    if (error)
        throw MediaError("%scannot make the folder: %s", Where(path).c_str(), error.message().c_str());
}

// Joins a medium name to a host folder by turning its backslashes round: SUB1\DATA.BIN in
// root/disk2 is written to root/disk2/SUB1/DATA.BIN, with the folders above it made first.
void WriteFile(const std::string& folder, const std::string& mediumName, const std::string& data, const HostTime& time)
{
    std::string host = mediumName;
    std::replace(host.begin(), host.end(), '\\', '/');
    const std::string path = folder + "/" + host;
    MakeFolder(path.substr(0, path.rfind('/')));
    WriteHostFile(path, data, time.seconds, time.nanoseconds);
}

} // namespace

SetWriter::SetWriter(const BuildOptions& options, const DiskGeometry& geometry, const TimeZone& zone, Progress& progress)
    : options(options), geometry(geometry), zone(zone), progress(progress)
{
}

std::string SetWriter::FolderOf(const std::string& root, int disk) const
{
    // With oneDir every disk number gives the same folder, so the callers can loop over disks
    // without asking which layout is in use.
    return options.oneDir ? root : root + "/disk" + std::to_string(disk);
}

void SetWriter::Write(const SetPlan& plan, const std::vector<SourceFile>& sources, const std::vector<ReadmeFile>& readmes,
                      const ShippingProgram& launcher, const ShippingProgram& engine, const std::string& label, const HostTime& newest)
{
    // Written into a work folder, put in place when all went well.
    OutputFolder output(options.outDir);
    const std::string outDir = output.Path();
    // Images are made from disk folders in a work folder beside them.
    std::unique_ptr<ScratchFolder> staging;
    // The staging folder is declared after output, so when a step throws it is destroyed before
    // output is.
    if (options.images)
        staging = std::make_unique<ScratchFolder>(outDir);
    const std::string root = staging ? staging->Path() : outDir;
    WriteFolders(root, plan, sources, readmes, launcher, engine, newest);
    Verify(root, false, output);
    if (staging) {
        try {
            MakeImages(outDir, root, plan.disks.diskCount, label, newest);
        } catch (const MediaError& error) {
            // The message can name the work folder, so it passes through Shown first. It goes in
            // as an argument to %s because a path may hold a percent sign.
            throw MediaError("%s", output.Shown(error.message).c_str());
        }
        // Released here rather than at the end of the function, where it would outlive both the
        // check of the images and the commit.
        staging.reset();
        Verify(outDir, true, output);
    }
    if (!options.oneDir)
        WriteDiskNote(outDir, geometry, zone.Name(), newest);
    output.Commit();
}

void SetWriter::WriteFolders(const std::string& root, const SetPlan& plan, const std::vector<SourceFile>& sources,
                             const std::vector<ReadmeFile>& readmes, const ShippingProgram& launcher, const ShippingProgram& engine,
                             const HostTime& newest)
{
    // The markers and the info file carry the newest source's time, so
    // that the same input always gives the same media.
    for (int disk = 1; disk <= plan.disks.diskCount; ++disk) {
        MakeFolder(FolderOf(root, disk));
        WriteFile(FolderOf(root, disk), MarkerName(disk), std::string(), newest);
    }
    WriteFile(FolderOf(root, 1), launcher.name, launcher.data, launcher.time);
    WriteFile(FolderOf(root, 1), engine.name, engine.data, engine.time);
    WriteFile(FolderOf(root, 1), SetPlan::InfoName, plan.info, newest);
    for (const ReadmeFile& readme : readmes)
        WriteFile(FolderOf(root, readme.file->disk), readme.file->mediumName, readme.data, readme.time);
    // plan.disks.files runs parallel to sources: entry i holds the parts of source i. The plan
    // must therefore have been made from this same list in the same order.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::vector<PlacedPart>& parts = plan.disks.files[i];
        for (std::size_t p = 0; p < parts.size(); ++p) {
            progress.Show("disk " + std::to_string(parts[p].disk) + ": writing " +
                          (parts.size() > 1 ? "part " + std::to_string(p + 1) + " of " : std::string()) +
                          sources[i].file->writtenPath + " as " + parts[p].mediumName);
            WriteFile(FolderOf(root, parts[p].disk), parts[p].mediumName,
                      sources[i].PartData(parts[p], static_cast<int>(p) + 1, parts.size() == 1), sources[i].time);
        }
    }
    progress.Clear();
}

// Needs the disk folders complete under root. The serial differs from disk to disk because the
// disk number is XORed into its top byte: with seconds 0x5F000000, disk 1 gets 0x5E000000 and disk
// 2 gets 0x5D000000.
void SetWriter::MakeImages(const std::string& outDir, const std::string& root, int diskCount, const std::string& label,
                           const HostTime& newest)
{
    // The geometry must be that of a known floppy format, as FormatOf's result is dereferenced
    // directly; RunBuild refuses --images when FormatOf finds none.
    const DiskFormat& format = *FormatOf(geometry);
    for (int disk = 1; disk <= diskCount; ++disk) {
        progress.Show("disk " + std::to_string(disk) + ": making the image disk" + std::to_string(disk) + ".img");
        const std::string image = outDir + "/disk" + std::to_string(disk) + ".img";
        // The serial number comes from the time as well, so the same input gives the same images.
        const std::uint32_t serial = static_cast<std::uint32_t>(newest.seconds) ^ (static_cast<std::uint32_t>(disk) << 24);
        FloppyImage::Make(image, format, label, serial, newest.seconds, zone);
        FloppyImage::Fill(image, FolderOf(root, disk), newest.seconds, zone);
    }
    progress.Clear();
}

void SetWriter::Verify(const std::string& folder, bool images, const OutputFolder& output) const
{
    VerifyOptions verify;
    verify.dirs = {folder};
    verify.checkDiskSize = images || !geometry.Unlimited();
    verify.geometry = geometry;
    verify.quiet = true;
    // The work folders shown as the maker's OUTDIR (also the folders that
    // images are made from, checked before the images are).
    verify.shownAs = {{folder, options.outDir}, {output.Path(), options.outDir}};
    std::ostringstream ignored, problems;
    if (VerifyMedia(verify, ignored, problems).errors > 0)
        throw MediaError("the %s written to %s do not pass verify (a fault of update-media itself):\n%s", images ? "images" : "media",
                         options.outDir.c_str(), output.Shown(problems.str()).c_str());
}
