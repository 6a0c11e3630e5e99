// A set of update media as the tool reads it, for verify, check and disks:
// the media in the order the update needs them, the one that holds the info
// file first, each with the disks whose markers it holds. Floppy images are
// read through mtools into a work folder that lives as long as the set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/update-media/base/Progress.h"
#include "tools/update-media/base/ScratchFolder.h"
#include "tools/update-media/image/TimeZone.h"
#include "tools/update-media/set/Medium.h"

class MediaSet {
public:
    // dirs: several folders (or floppy images) are one medium each, the
    // first the one the update starts from. One folder is a one-folder set
    // (it holds "Corvell.fix"), or the parent of disk1, disk2, ... folders
    // or of disk1.img, disk2.img, ... images; an image may be given itself.
    // Images are read with their times as local times of zone. Raises
    // MediaError when the folders are no set at all.
    MediaSet(const std::vector<std::string>& dirs, Progress& progress, const TimeZone& zone = TimeZone::Utc());
    MediaSet(const MediaSet&) = delete;
    MediaSet& operator=(const MediaSet&) = delete;

    const std::vector<Medium>& Media() const { return media; }
    // The medium the update starts from.
    const Medium& Start() const { return media.front(); }
    // A text with the folders that images were read into named by their images.
    std::string Shown(std::string text) const;

    // Where build's note of the disks lies for these dirs: in the folder
    // given, else beside the disk given.
    static std::string NoteFolder(const std::vector<std::string>& dirs);

    static constexpr const char* InfoName = "Corvell.fix";

private:
    void Find(const std::vector<std::string>& dirs);
    void Read(Progress& progress, const TimeZone& zone);
    void StartFirst(const std::vector<std::string>& dirs);
    void FindMarkers();

    std::unique_ptr<ScratchFolder> scratch; // where images are read into; goes after media
    std::vector<Medium> media;
};
