/*
 * Lays the media of a set out below one root folder by copying their trees. The constructor first
 * checks the root, then goes through the media and their markers, and makes the start folder last.
 * Its copy lambda remembers the first copy of each medium, so that a later folder for the same
 * medium is hard-linked to that copy where possible. A failure throws MediaError and leaves what
 * was copied until then in place.
 */
#include "tools/update-media/set/DiskFolders.h"

#include <vector>

#include "tools/update-media/base/HostInput.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"

namespace fs = std::filesystem;

namespace {

void Fail(const fs::path& path, const std::error_code& error)
{
    throw MediaError("%scannot copy: %s", Where(Utf8Of(path)).c_str(), error.message().c_str());
}

// Copies the tree below from into to (new), the files and folders with
// their last-write times; with link, files are hard links where the file
// system makes them.
void CopyTree(const fs::path& from, const fs::path& to, bool link)
{
    std::error_code error;
    fs::create_directory(to, error);
    if (error)
        Fail(to, error);
    // The top folder goes in first, so the reversed walk at the end sets its time last.
    std::vector<std::pair<fs::path, fs::path>> folders{{from, to}};
    for (fs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        // With from "m/disk1", the entry "m/disk1/a/b" gives "a/b" and so lands in to/a/b. The
        // iterator hands out a folder before its contents, so the target's parent exists by then.
        const fs::path target = to / it->path().lexically_relative(from);
        std::error_code failed;
        if (it->is_directory(failed)) {
            fs::create_directory(target, failed);
            folders.emplace_back(it->path(), target);
        } else {
            // A FIFO or a device is never copied (it would never end), a
            // dangling link cannot be.
            const std::string source = Utf8Of(it->path());
            if (const std::string notFile = NotRegularFile(source); !notFile.empty())
                throw MediaError("%s%s", Where(source).c_str(), notFile.c_str());
            // A hard link is the same file under a second name, so its time needs no setting.
            if (link)
                fs::create_hard_link(it->path(), target, failed);
            if (!link || failed) { // a copy, also where the file system makes no links
                failed.clear();
                fs::copy_file(it->path(), target, failed);
                if (!failed)
                    fs::last_write_time(target, fs::last_write_time(it->path(), failed), failed);
            }
        }
        if (failed)
            Fail(target, failed);
    }
    if (error)
        Fail(from, error);
    // The folders last, deepest first: writing into a folder changes its time.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        fs::last_write_time(folder->second, fs::last_write_time(folder->first, error), error);
        if (error)
            Fail(folder->second, error);
    }
}

// Whether inner is outer or lies below it. With outer /set, /set/out gives "out" and /set gives
// ".", both within; /other gives "../other", which is not. weakly_canonical resolves links in the
// part that exists, as inner may still have to be made.
bool Within(const fs::path& inner, const fs::path& outer)
{
    std::error_code error;
    const fs::path a = fs::weakly_canonical(inner, error), b = fs::weakly_canonical(outer, error);
    const fs::path relative = a.lexically_relative(b);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

DiskFolders::DiskFolders(const MediaSet& set, const std::string& folder)
{
    const fs::path root = HostPath(folder);
    std::error_code error;
    if (fs::exists(root, error) && (!fs::is_directory(root, error) || fs::directory_iterator(root, error) != fs::directory_iterator()))
        throw MediaError("%sis not a new or empty folder", Where(folder).c_str());
    // Checked before the root is made, so that a refused folder is not left behind and no copy
    // runs into its own output.
    for (const Medium& medium : set.Media())
        if (Within(root, HostPath(medium.folder)))
            throw MediaError("%slies within the set's %s: give a folder outside the set", Where(folder).c_str(),
                             set.Shown(medium.folder).c_str());
    fs::create_directories(root, error);
    if (error)
        Fail(root, error);

    std::map<const Medium*, fs::path> copies; // each medium's first copy
    auto copy = [&](const Medium& medium, const std::string& name) {
        const fs::path target = root / name;
        const auto first = copies.find(&medium);
        // Links go to the first copy, not to the medium, so the set's own files share nothing with
        // the layout.
        CopyTree(first == copies.end() ? HostPath(medium.folder) : first->second, target, first != copies.end());
        copies.emplace(&medium, target);
        from[Utf8Of(target)] = medium.image.empty() ? medium.folder : medium.image;
        return Utf8Of(target);
    };
    // The first medium in set order that holds a marker gets that disk. A medium with markers 1
    // and 2 is copied to folder 1 and linked to folder 2.
    for (const Medium& medium : set.Media())
        for (const int disk : medium.markers)
            if (disks.find(disk) == disks.end())
                disks[disk] = copy(medium, std::to_string(disk));
    start = copy(set.Start(), "start");
}
