#include "tools/update-media/build/OutputFolder.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>
#endif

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

namespace {

// The output folder, locked against the commit of another build into it
// while this one checks it and moves its files in (Linux; elsewhere only the
// check is made).
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder)
    {
#ifndef _WIN32
        descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor >= 0)
            ::flock(descriptor, LOCK_EX);
#else
        (void)folder;
#endif
    }
    ~FolderLock()
    {
#ifndef _WIN32
        if (descriptor >= 0)
            ::close(descriptor); // the lock goes with it
#endif
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int descriptor = -1;
};

// A work folder of another build in progress: no output yet.
bool IsWorkFolder(const fs::directory_entry& entry)
{
    const std::string name = Utf8Of(entry.path().filename());
    const std::string prefix = ScratchFolder::NamePrefix;
    std::error_code error;
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.find_first_not_of("0123456789", prefix.size()) == std::string::npos && entry.is_directory(error);
}

// Renames a folder to a name that must not exist; false (with the reason in
// error) when something is there, even an empty folder.
bool RenameToNew(const fs::path& from, const fs::path& to, std::error_code& error)
{
#if defined(__linux__)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
#endif
    if (fs::exists(to, error) || error) {
        if (!error)
            error = std::make_error_code(std::errc::file_exists);
        return false;
    }
    fs::rename(from, to, error);
    return !error;
}

} // namespace

void OutputFolder::Commit()
{
    std::error_code error;
    const fs::path out = HostPath(outDir);
    const std::string changed = Where(outDir) +
                                "the output folder changed while this build ran (another build into it?): nothing of this "
                                "build was put there";
    if (!existed) {
        const fs::path parent = fs::absolute(out, error).parent_path();
        std::vector<fs::path> made; // the folders above outDir that this makes
        for (fs::path above = parent; !above.empty() && !fs::exists(above, error) && above != above.parent_path(); above = above.parent_path())
            made.push_back(above);
        fs::create_directories(parent, error);
        const bool placed = !error && RenameToNew(HostPath(work->Path()), out, error);
        if (!placed) {
            const bool appeared = error == std::errc::file_exists || error == std::errc::directory_not_empty;
            const std::string reason = error.message();
            for (const fs::path& folder : made) // nearest first: each is empty once the one below it goes
                fs::remove(folder, error);
            if (appeared)
                throw MediaError("%s", changed.c_str());
            throw MediaError("%scannot put the output in place: %s", Where(outDir).c_str(), reason.c_str());
        }
        return; // the work folder is outDir now: nothing is left to remove
    }
    // Into the folder that was there, empty: its own file system, so each
    // move is a rename. It is put there only if the folder is still empty
    // (another build's work folder in it aside, which is no output yet).
    const FolderLock lock(out);
    const fs::path own = fs::absolute(HostPath(work->Path()), error);
    for (fs::directory_iterator it(out, error), end; !error && it != end; it.increment(error)) {
        if (fs::absolute(it->path(), error) == own || IsWorkFolder(*it))
            continue;
        throw MediaError("%s", changed.c_str());
    }
    if (error || !fs::is_directory(out, error))
        throw MediaError("%s", changed.c_str());
    std::vector<fs::path> written, moved;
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
