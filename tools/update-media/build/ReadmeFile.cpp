#include "tools/update-media/build/ReadmeFile.h"

#include <filesystem>

#include "tools/update-media/base/HostInput.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/format/FatTime.h"

namespace {

constexpr std::uint64_t MaxFileSize = 0xFFFFFFFFull; // a FAT entry's size is 32-bit

} // namespace

ReadmeFile::ReadmeFile(const ManifestReadFile& manifestFile, const std::string& where, const TimeZone& zone)
    : file(&manifestFile), where(where)
{
    std::error_code error;
    const std::string notFile = NotRegularFile(file->sourcePath);
    if (!notFile.empty() && !std::filesystem::exists(std::filesystem::symlink_status(HostPath(file->sourcePath), error)))
        throw MediaError("%s%s: no such file", where.c_str(), file->sourcePath.c_str());
    if (!notFile.empty())
        throw MediaError("%s%s%s", where.c_str(), Where(file->sourcePath).c_str(), notFile.c_str());
    try {
        HostInput input(file->sourcePath);
        if (input.Size() > MaxFileSize)
            throw MediaError("%s is larger than 4 GB, more than a FAT disk holds", file->sourcePath.c_str());
        data = input.ReadAll();
        time = HostWriteTime(file->sourcePath);
        FatTime::Check("", file->sourcePath, time, zone);
    } catch (const MediaError& failure) {
        throw MediaError("%s%s", where.c_str(), failure.message);
    }
}
