#include "tools/update-media/base/TempFolderError.h"

#include <cstdlib>
#include <filesystem>

#include "tools/update-media/base/MediaFiles.h"

namespace fs = std::filesystem;

TempFolderError::TempFolderError(const std::string& reason)
    : MediaError("the temp folder '%s'%s cannot be used: %s (give TMPDIR a folder with room)", TempFolderName().c_str(),
                 std::getenv("TMPDIR") != nullptr ? " (TMPDIR)" : "", reason.c_str())
{
}

std::string TempFolderName()
{
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir != nullptr && tmpdir[0] != '\0')
        return tmpdir;
    std::error_code error;
    const fs::path path = fs::temp_directory_path(error);
    return error ? std::string("/tmp") : Utf8Of(path);
}

bool InTempFolder(const std::string& path)
{
    std::error_code error;
    const fs::path temp = fs::weakly_canonical(HostPath(TempFolderName()), error);
    if (error)
        return false;
    const fs::path full = fs::weakly_canonical(HostPath(path), error);
    if (error)
        return false;
    const auto [end, rest] = std::mismatch(temp.begin(), temp.end(), full.begin(), full.end());
    return end == temp.end();
}
