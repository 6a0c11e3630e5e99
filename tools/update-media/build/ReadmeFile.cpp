/*
 * Loads a file to read whole into memory with its time, and refuses one that a FAT disk could not
 * hold or date. Each failure is raised as a MediaError that starts with the manifest line.
 */
#include "tools/update-media/build/ReadmeFile.h"

#include <filesystem>

#include "tools/update-media/base/HostInput.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/build/MissingFile.h"
#include "tools/update-media/format/FatTime.h"

namespace {

constexpr std::uint64_t MaxFileSize = 0xFFFFFFFFull; // a FAT entry's size is 32-bit

} // namespace

ReadmeFile::ReadmeFile(const ManifestReadFile& manifestFile, const std::string& where, const TimeZone& zone)
    : file(&manifestFile), where(where)
{
    std::error_code error;
    const std::string notFile = NotRegularFile(file->sourcePath);
    const auto path = HostPath(file->sourcePath);
    // Missing, or a folder: said so that the line can be mended.
    if (!notFile.empty() && (!std::filesystem::exists(std::filesystem::symlink_status(path, error)) || std::filesystem::is_directory(path, error)))
        throw MediaError("%s%s", where.c_str(), MissingFile(file->sourcePath, file->writtenPath, "read").c_str());
    // symlink_status looks at a link itself, so a link that leads nowhere is told here and not as
    // a missing file.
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
        // Messages raised inside the try block lack the manifest line, so it is put in front here,
        // once for all of them.
        throw MediaError("%s%s", where.c_str(), failure.message);
    }
}
