#include "tools/update-media/base/TempFolderError.h"

#include <cstdlib>
#include <filesystem>

#include "tools/update-media/base/MediaFiles.h"

namespace fs = std::filesystem;

namespace {

// The variable that gives the temp folder, as the library takes it: the
// first of them that is set, even to nothing; nullptr for the default.
const char* TempVariable()
{
#ifndef _WIN32
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
        if (std::getenv(name) != nullptr)
            return name;
#endif
    return nullptr;
}

std::string Given(const char* variable) { return variable != nullptr ? std::string(" (") + variable + ")" : std::string(); }

} // namespace

TempFolderError::TempFolderError(const std::string& reason)
    : MediaError("the temp folder '%s'%s cannot be used: %s (give TMPDIR a folder with room)", TempFolderName().c_str(),
                 Given(TempVariable()).c_str(), reason.c_str())
{
}

std::string TempFolderName()
{
    if (const char* variable = TempVariable())
        return std::getenv(variable);
    std::error_code error;
    const fs::path path = fs::temp_directory_path(error);
    return error ? std::string("/tmp") : Utf8Of(path);
}

bool InTempFolder(const std::string& path)
{
    const std::string name = TempFolderName();
    if (name.empty())
        return false; // a TMPDIR of nothing: no folder at all
    std::error_code error;
    const fs::path temp = fs::weakly_canonical(HostPath(name), error);
    if (error)
        return false;
    const fs::path full = fs::weakly_canonical(HostPath(path), error);
    if (error)
        return false;
    const auto [end, rest] = std::mismatch(temp.begin(), temp.end(), full.begin(), full.end());
    return end == temp.end();
}
