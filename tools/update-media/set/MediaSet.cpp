/*
 * Turns the paths given into an ordered list of media that can all be read as folders. The
 * constructor's steps depend on their order: Find lists the media, and Read extracts the images
 * and points their folder at the result. StartFirst and FindMarkers then look into those folders,
 * which for an image exist from Read on. A medium keeps its image path beside the folder, and
 * Shown uses it to put the user's own names back into messages.
 */
#include "tools/update-media/set/MediaSet.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "tools/update-media/base/HostInput.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/image/FloppyImage.h"
#include "tools/update-media/set/DiskNames.h"
#include "tools/update-media/set/MediumNames.h"

namespace fs = std::filesystem;

namespace {

bool HoldsInfo(const std::string& folder) { return !MediumNames::Find(folder, MediaSet::InfoName).empty(); }

bool IsImageFile(const std::string& path)
{
    std::error_code error;
    return DiskNames::IsImage(path) && fs::is_regular_file(HostPath(path), error);
}

// Several media given, a one-folder set, a folder of disk 1 or an image.
bool GivenThemselves(const std::vector<std::string>& dirs)
{
    // dirs must not be empty. The steps and NoteFolder share this test so that they agree on how
    // the paths were meant.
    return dirs.size() > 1 || HoldsInfo(dirs[0]) || DiskNames::IsImage(dirs[0]);
}

} // namespace

MediaSet::MediaSet(const std::vector<std::string>& dirs, Progress& progress, const TimeZone& zone)
{
    Find(dirs);
    Read(progress, zone);
    StartFirst(dirs);
    FindMarkers();
}

void MediaSet::Find(const std::vector<std::string>& dirs)
{
    if (dirs.empty())
        throw MediaError("no folder given");
    for (const std::string& dir : dirs) {
        std::error_code error;
        if (fs::is_directory(HostPath(dir), error) || IsImageFile(dir))
            continue;
        // symlink_status does not follow a link, so a dangling link named .img is reported as no
        // regular file instead of as a missing folder.
        if (DiskNames::IsImage(dir) && fs::exists(fs::symlink_status(HostPath(dir), error)))
            throw MediaError("%s%s", Where(dir).c_str(), NotRegularFile(dir).c_str());
        throw MediaError("%sno such folder", Where(dir).c_str());
    }
    if (GivenThemselves(dirs)) {
        for (const std::string& dir : dirs) {
            std::error_code error;
            // A folder whose own name ends in .img stays a folder: its image is left empty, and
            // Read passes over it.
            media.push_back(Medium{dir, {}, DiskNames::IsImage(dir) && !fs::is_directory(HostPath(dir), error) ? dir : std::string()});
        }
        return;
    }
    // The parent of disk1, disk2, ... (folders, or else images), ordered by number.
    std::map<long long, std::string> folders, images;
    std::error_code error;
    // Other names are passed over, as is a folder named disk1.img. Numbers may have gaps, and the
    // map puts disk10 after disk2, where sorting by name would not.
    for (fs::directory_iterator it(HostPath(dirs[0]), error), end; !error && it != end; it.increment(error)) {
        const std::string name = Utf8Of(it->path().filename());
        const std::string path = dirs[0] + "/" + name;
        std::error_code ignored;
        if (DiskNames::Folder(name) >= 0 && it->is_directory(ignored))
            folders[DiskNames::Folder(name)] = path;
        else if (DiskNames::Image(name) >= 0 && it->is_regular_file(ignored))
            images[DiskNames::Image(name)] = path;
        else if (DiskNames::Image(name) >= 0 && !it->is_directory(ignored))
            throw MediaError("%s%s", Where(path).c_str(), NotRegularFile(path).c_str());
    }
    if (folders.empty() && images.empty())
        throw MediaError("%sholds no %s: give the folder of disk 1, a folder with disk1, disk2, ... folders or disk1.img, disk2.img, ... "
                         "images (as update-media build makes them), or an image",
                         Where(dirs[0]).c_str(), InfoName);
    if (!folders.empty() && !images.empty())
        throw MediaError("%sholds both disk folders (%s) and disk images (%s): keep one kind in it, or give the disks themselves",
                         Where(dirs[0]).c_str(), Utf8Of(HostPath(folders.begin()->second).filename()).c_str(),
                         Utf8Of(HostPath(images.begin()->second).filename()).c_str());
    // One of the two maps is empty here. For an image, folder holds the image's path until Read
    // replaces it.
    for (const auto& disk : folders.empty() ? images : folders)
        media.push_back(Medium{disk.second, {}, folders.empty() ? disk.second : std::string()});
}

void MediaSet::Read(Progress& progress, const TimeZone& zone)
{
    for (std::size_t i = 0; i < media.size(); ++i) {
        Medium& medium = media[i];
        if (medium.image.empty())
            continue;
        // Made at the first image, so a set of folders needs no work folder.
        if (!scratch)
            scratch = std::make_unique<ScratchFolder>();
        // "1.d", "2.d", ...: no folder's name begins another's, so Shown finds each.
        medium.folder = scratch->Path() + "/" + std::to_string(i + 1) + ".d";
        std::error_code error;
        if (!fs::create_directory(HostPath(medium.folder), error))
            throw MediaError("%scannot make a work folder: %s", Where(medium.folder).c_str(), error.message().c_str());
        progress.Show("reading " + medium.image);
        FloppyImage::Extract(medium.image, medium.folder, zone);
    }
    progress.Clear();
}

void MediaSet::StartFirst(const std::vector<std::string>& dirs)
{
    if (GivenThemselves(dirs))
        return;
    // In a parent folder the info file may lie on any disk; the lowest number that holds it wins.
    const auto start = std::find_if(media.begin(), media.end(), [](const Medium& m) { return HoldsInfo(m.folder); });
    if (start == media.end())
        throw MediaError("%sno disk %s holds %s", Where(dirs[0]).c_str(), media[0].image.empty() ? "folder" : "image", InfoName);
    // Moves that one medium to the front and keeps the order of the rest: with the info file on
    // disk 3 of 3, the order becomes 3, 1, 2.
    std::rotate(media.begin(), start, start + 1);
}

void MediaSet::FindMarkers()
{
    for (Medium& medium : media) {
        std::error_code error;
        // Looks at the top level of the medium, not into its subfolders. A medium without markers
        // keeps an empty set.
        for (fs::directory_iterator it(HostPath(medium.folder), error), end; !error && it != end; it.increment(error)) {
            const long long number = DiskNames::Marker(Utf8Of(it->path().filename()));
            // The cast loses nothing, as Marker gives -1 for numbers above 2147483647.
            if (number >= 0)
                medium.markers.insert(static_cast<int>(number));
        }
    }
}

std::string MediaSet::Shown(std::string text) const
{
    for (const Medium& medium : media) {
        if (medium.image.empty())
            continue;
        // The search goes on behind the inserted image name, so a name that contains the folder's
        // path is not replaced again and the loop ends.
        for (auto at = text.find(medium.folder); at != std::string::npos; at = text.find(medium.folder, at + medium.image.size()))
            text.replace(at, medium.folder.size(), medium.image);
    }
    return text;
}

std::string MediaSet::NoteFolder(const std::vector<std::string>& dirs)
{
    if (dirs.empty())
        return ".";
    if (!GivenThemselves(dirs))
        return dirs[0];
    // The folder that holds the disk: "media/disk1/" and "media/disk1/." name
    // disk1 as "media/disk1" does, and "." is the disk itself.
    fs::path disk = HostPath(dirs[0]).lexically_normal();
    // "media/disk1/" has no file name after its last slash; its parent_path is "media/disk1",
    // whose parent is then "media".
    if (!disk.has_filename())
        disk = disk.parent_path();
    // parent_path would just strip the dots, so one ".." is added: "." gives ".." and ".." gives
    // "../..".
    if (disk.filename() == "." || disk.filename() == "..")
        return Utf8Of((disk / "..").lexically_normal());
    const fs::path parent = disk.parent_path();
    // A bare "disk1" has an empty parent, which means the current folder.
    return parent.empty() ? std::string(".") : Utf8Of(parent);
}
