/*
 * Finds the path that usage texts print for the maker's guide, trying the place beside the running
 * tool first, then the source tree, and last a plain description. The result is for reading, as it
 * need not name a file that exists.
 */
#include "tools/update-media/commands/MakersGuide.h"

#include <filesystem>

#include "tools/update-media/base/MediaFiles.h"

#ifdef _WIN32
#include "common/Platform.h"
#endif

namespace fs = std::filesystem;

namespace {

// The folder of the running tool; empty when it cannot be told.
fs::path OwnFolder()
{
#ifdef _WIN32
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A path too long for the buffer is cut and returns the buffer's size, so an equal length
    // counts as failure too.
    if (length == 0 || length >= sizeof path)
        return fs::path();
    return fs::path(std::string(path, length)).parent_path();
#else
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
#endif
}

} // namespace

std::string MakersGuidePath()
{
    const fs::path own = OwnFolder();
    std::error_code error;
    if (!own.empty()) {
        const fs::path installed = (own / UPDATE_MEDIA_INSTALLED_GUIDE).lexically_normal();
        if (fs::is_regular_file(installed, error))
            return Utf8Of(installed);
    }
#if defined(UPDATE_MEDIA_SOURCE_GUIDE)
    if (fs::is_regular_file(HostPath(UPDATE_MEDIA_SOURCE_GUIDE), error))
        return UPDATE_MEDIA_SOURCE_GUIDE;
#endif
    return "docs/makers-guide.md in the tool's source";
}
