/*
 * Loads a file for the user to read into memory with its write time. Existence and size are
 * checked before the bytes are read, the time after.
 */
#include "tools/update-media/build/ReadmeFile.h"

#include <filesystem>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/format/FatTime.h"

namespace {

constexpr std::uint64_t MaxFileSize = 0xFFFFFFFFull; // a FAT entry's size is 32-bit

} // namespace

// Keeps a pointer to the manifest's entry, not a copy, so the manifest must outlive this object.
ReadmeFile::ReadmeFile(const ManifestReadFile& manifestFile, const std::string& where, const TimeZone& zone)
    : file(&manifestFile), where(where)
{
    std::error_code error;
    const auto path = HostPath(file->sourcePath);
    if (!std::filesystem::is_regular_file(path, error))
        throw MediaError("%s%s: no such file", where.c_str(), file->sourcePath.c_str());
    if (std::filesystem::file_size(path, error) > MaxFileSize)
        throw MediaError("%s%s is larger than 4 GB, more than a FAT disk holds", where.c_str(), file->sourcePath.c_str());
    try {
        data = ReadHostFile(file->sourcePath);
        time = HostWriteTime(file->sourcePath);
        // The prefix is left empty here, since the catch below puts where in front of the message.
        FatTime::Check("", file->sourcePath, time, zone);
    } catch (const MediaError& failure) {
        throw MediaError("%s%s", where.c_str(), failure.message);
    }
}
