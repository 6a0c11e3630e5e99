/*
 * Stages a build's output in a scratch folder and moves it to its final place in one late step.
 * The constructor notes whether outDir exists and picks the scratch location from that; the caller
 * then writes under Path() and ends with Commit, which either renames the whole scratch folder or
 * moves its contents one by one. A move that fails is undone as far as it got before MediaError is
 * raised.
 */
#include "tools/update-media/build/OutputFolder.h"

#include <filesystem>
#include <vector>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"

namespace fs = std::filesystem;

OutputFolder::OutputFolder(const std::string& outDirectory) : outDir(outDirectory)
{
    std::error_code error;
    const fs::path out = HostPath(outDir);
    existed = fs::exists(out, error);
    fs::path near = existed ? out : fs::absolute(out, error).parent_path();
    // Climbs to the nearest folder that exists: for a/b/c with only a there, from a/b to a. The
    // root is its own parent, which ends the loop.
    while (!near.empty() && !fs::is_directory(near, error) && near != near.parent_path())
        near = near.parent_path();
    work = std::make_unique<ScratchFolder>(Utf8Of(near));
}

void OutputFolder::Commit()
{
    std::error_code error;
    const fs::path out = HostPath(outDir);
    if (!existed) {
        const fs::path parent = fs::absolute(out, error).parent_path();
        std::vector<fs::path> made; // the folders above outDir that this makes
        // Noted before create_directories runs: afterwards the new folders could not be told from
        // those that were there.
        for (fs::path above = parent; !above.empty() && !fs::exists(above, error) && above != above.parent_path(); above = above.parent_path())
            made.push_back(above);
        fs::create_directories(parent, error);
        if (!error)
            fs::rename(HostPath(work->Path()), out, error);
        if (error) {
            // Kept now, because the remove calls below overwrite error.
            const std::string reason = error.message();
            for (const fs::path& folder : made) // nearest first: each is empty once the one below it goes
                fs::remove(folder, error);
            throw MediaError("%scannot put the output in place: %s", Where(outDir).c_str(), reason.c_str());
        }
        return; // the work folder is outDir now: nothing is left to remove
    }
    // Into the folder that was there: its own file system, so each move is a rename.
    std::vector<fs::path> written, moved;
    // Listed in full before the first rename, so that the folder does not change while it is being
    // iterated.
    for (fs::directory_iterator it(HostPath(work->Path()), error), end; !error && it != end; it.increment(error))
        written.push_back(it->path());
    for (const fs::path& path : written) {
        if (error)
            break;
        const fs::path target = out / path.filename();
        fs::rename(path, target, error);
        if (!error)
            moved.push_back(target);
    }
    if (error) {
        const std::string reason = error.message();
        for (const fs::path& path : moved)
            fs::remove_all(path, error);
        throw MediaError("%scannot put the output in place: %s", Where(outDir).c_str(), reason.c_str());
    }
}

std::string OutputFolder::Shown(const std::string& text) const
{
    std::string shown = text;
    const std::string& path = work->Path();
    // The search resumes behind the inserted outDir, so the loop ends even when outDir itself
    // contains the work folder's path.
    for (auto at = shown.find(path); at != std::string::npos; at = shown.find(path, at + outDir.size()))
        shown.replace(at, path.size(), outDir);
    return shown;
}

void OutputFolder::CheckUsable(const std::string& outDir)
{
    std::error_code error;
    const fs::path path = HostPath(outDir);
    if (!fs::exists(path, error))
        return;
    if (!fs::is_directory(path, error))
        throw MediaError("%sis not a folder", Where(outDir).c_str());
    if (fs::directory_iterator(path, error) != fs::directory_iterator())
        throw MediaError("%sthe output folder is not empty: give a new or an empty folder", Where(outDir).c_str());
}
