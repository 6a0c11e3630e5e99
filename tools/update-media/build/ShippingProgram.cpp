/*
 * Locates a program in a list of folders and loads its bytes and write time. Find does the search
 * for the constructor, and DefaultDir works out a folder to look in from where the running tool
 * lies, with one way for Windows and another for other systems.
 */
#include "tools/update-media/build/ShippingProgram.h"

#include <filesystem>

#include "tools/update-media/base/MediaError.h"

#ifdef _WIN32
#include "common/Platform.h"
#endif

namespace fs = std::filesystem;

namespace {

std::string Find(const std::vector<std::string>& dirs, const char* name, const char* subfolder)
{
    for (const std::string& dir : dirs) {
        // Both places in one folder are tried before the next folder: for dirs a and b the order
        // is a, a/subfolder, b, b/subfolder, and the first regular file wins.
        for (const std::string& candidate : {dir + "/" + name, dir + "/" + subfolder + "/" + name}) {
            std::error_code error;
            if (fs::is_regular_file(HostPath(candidate), error))
                return candidate;
        }
    }
    std::string looked;
    for (const std::string& dir : dirs)
        looked += (looked.empty() ? "" : ", ") + dir;
    throw MediaError("%s is not in %s (nor in its %s folder): build the Windows programs (scripts/build-all) or name their folder with --programs",
                     name, looked.c_str(), subfolder);
}

} // namespace

// The members are initialised in the order the class declares them, so path must stay declared
// before data and time, which are read through it.
ShippingProgram::ShippingProgram(const std::vector<std::string>& dirs, const char* programName, const char* subfolder)
    : name(programName), path(Find(dirs, programName, subfolder)), data(ReadHostFile(path)), time(HostWriteTime(path))
{
}

std::string ShippingProgram::DefaultDir()
{
#ifdef _WIN32
    // The Windows build of the tool ships beside the programs.
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A length of 0 means failure and a length equal to the buffer's size means a path cut short;
    // both fall back to the current folder.
    std::string self = length > 0 && length < sizeof path ? std::string(path, length) : std::string(".");
    const auto slash = self.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
#else
    // Installed (cmake --install): bin/update-media finds them in
    // share/zema-update/ of the same prefix; else in the build it was made by.
    std::error_code error;
    // Where /proc is not available this sets error, and the build's own folder is used instead.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path installed = (self.parent_path() / UPDATE_MEDIA_INSTALLED_PROGRAMS).lexically_normal();
        // One program stands for the whole folder; if the other is missing there, Find reports it
        // later.
        if (fs::is_regular_file(installed / "Corvell.exe", error))
            return Utf8Of(installed);
    }
#if defined(UPDATE_MEDIA_PROGRAMS)
    return UPDATE_MEDIA_PROGRAMS;
#else
    return "build/mingw-i686";
#endif
#endif
}
