/*
 * Loads one manifest file and settles the form in which it goes on the medium. The constructor
 * runs Check, Read and Pack in that order: Check refuses what can be refused from size, date and
 * name, Read fills data and time, and Pack decides between packed and plain and sets the medium
 * name. PartData later hands out the bytes, either the whole file as settled or a piece cut from
 * the unpacked data. The manifest entry is held by pointer, so it must outlive the object.
 */
#include "tools/update-media/build/SourceFile.h"

#include <filesystem>

#include "tools/update-media/base/HostInput.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/build/MissingFile.h"
#include "tools/update-media/format/FatTime.h"
#include "tools/update-media/pack/BuildPack.h"
#include "tools/update-media/pack/SzddPacker.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t MaxFileSize = 0xFFFFFFFFull; // sizes are 32-bit on the medium and in the engine

std::string LastPart(const std::string& name)
{
    const auto slash = name.rfind('\\');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

const char* PackWord(PackChoice pack) { return pack == PackChoice::Yes ? "yes" : pack == PackChoice::No ? "no" : "auto"; }

} // namespace

SourceFile::SourceFile(const ManifestFile& manifestFile, const std::string& where, const std::string& baseName, std::size_t index,
                       std::size_t count, const DiskGeometry& geometry, const TimeZone& zone, Progress& progress)
    : file(&manifestFile), where(where), baseName(baseName)
{
    Check(manifestFile, where, baseName, zone);
    try {
        Read();
    } catch (const MediaError& error) {
        throw MediaError("%s%s", where.c_str(), error.message);
    }
    Pack(index, count, geometry, progress);
}

void SourceFile::Check(const ManifestFile& file, const std::string& where, const std::string& baseName, const TimeZone& zone)
{
    // Empty for a regular file. A path that is missing or a folder gets the fuller MissingFile
    // message; anything else, such as a link whose target is gone, reaches the plain message in
    // the try block, since symlink_status looks at the link itself.
    const std::string notFile = NotRegularFile(file.sourcePath);
    std::error_code error;
    const fs::path path = HostPath(file.sourcePath);
    // Missing, or a folder: said so that the line can be mended.
    if (!notFile.empty() && (!fs::exists(fs::symlink_status(path, error)) || fs::is_directory(path, error)))
        throw MediaError("%s%s", where.c_str(), MissingFile(file.sourcePath, file.writtenPath, PackWord(file.pack)).c_str());
    try {
        if (!notFile.empty())
            throw MediaError("%s%s", Where(file.sourcePath).c_str(), notFile.c_str());
        HostInput input(file.sourcePath);
        if (input.Size() > MaxFileSize)
            throw MediaError("%s is larger than 4 GB, more than the engine handles", file.sourcePath.c_str());
        // Only a forced packing is refused here: 'yes', or a name ending in '_'. Under 'auto' with
        // another name the file passes, and Pack copies it as it is.
        if (!szdd::Packable(input.Size()) && (file.pack == PackChoice::Yes || baseName.back() == '_')) {
            // A name ending in '_' gets its own advice because changing the mark to 'no' would
            // only meet the refusal at the end of this function.
            const std::string advice = baseName.back() == '_' ? "give it a medium name that does not end in '_' (not " + baseName + ")"
                                                              : std::string("mark it 'no' or 'auto', which copy it as it is");
            throw MediaError("%s is too large to pack (%s): the LZ library expands no file of 2 GB (2,147,483,648 bytes) or more; %s",
                             file.sourcePath.c_str(), Counted(input.Size(), "byte", "bytes").c_str(), advice.c_str());
        }
        FatTime::Check("", file.sourcePath, HostWriteTime(file.sourcePath), zone);
    } catch (const MediaError& failure) {
        throw MediaError("%s%s", where.c_str(), failure.message);
    }
    if (file.pack == PackChoice::No && baseName.back() == '_')
        throw MediaError("%sits medium name %s ends in '_', so the engine would expand it: mark it 'yes' or 'auto', or give it another medium name",
                         where.c_str(), baseName.c_str());
}

void SourceFile::Read()
{
    HostInput input(file->sourcePath);
    if (input.Size() > MaxFileSize) // changed since it was checked
        throw MediaError("%s is larger than 4 GB, more than the engine handles", file->sourcePath.c_str());
    data = input.ReadAll();
    time = HostWriteTime(file->sourcePath);
}

void SourceFile::Pack(std::size_t index, std::size_t count, const DiskGeometry& geometry, Progress& progress)
{
    const bool looksPacked = baseName.back() == '_';
    // 'auto' copies a file too large for the LZ library as it is.
    if (file->pack != PackChoice::No && szdd::Packable(data.size())) {
        progress.Show("packing file " + std::to_string(index + 1) + " of " + std::to_string(count) + ": " + file->writtenPath +
                      " (" + Counted(data.size(), "byte", "bytes") + ")");
        // It restores to its name before packing; a name that ends in '_'
        // already (SETUP.EX_) to the name it is installed as.
        packedData = PackForMedium(data, SavedCharacter(PackedName(baseName), looksPacked ? LastPart(file->installName) : baseName));
        // Under 'auto' the gain must be at least a whole cluster. With 512-byte clusters, 1000
        // bytes packed to 600 still take two clusters and are copied plain, while packed to 500
        // they take one and stay packed.
        packed = file->pack == PackChoice::Yes || looksPacked || geometry.ClustersOf(packedData.size()) < geometry.ClustersOf(data.size());
        if (!packed)
            packedData.clear();
    }
    mediumName = packed ? PackedName(baseName) : baseName;
}

std::string SourceFile::PackingGrows() const
{
    if (!packed || packedData.size() <= data.size())
        return std::string();
    const std::string grows = file->writtenPath + " does not pack: packed, it grows from " + Grouped(data.size()) + " to " +
                              Counted(packedData.size(), "byte", "bytes");
    if (baseName.back() == '_')
        return grows + ", and its medium name " + baseName + " ends in '_', so it must be packed";
    // Only a file marked 'yes' gets here: under 'auto' a name without a final '_' is packed only
    // if it then takes fewer clusters, which a larger result cannot.
    return grows + "; 'auto' would copy it as it is";
}

std::string SourceFile::PartData(const PlacedPart& part, int i, bool whole) const
{
    if (whole)
        return packed ? packedData : data;
    // Offsets and lengths count bytes of the unpacked file, so the piece is cut from data even
    // when packed is set. Here packedData serves only the unsplit case.
    const std::string piece = data.substr(part.offset, part.length);
    if (!packed)
        return piece;
    // Each part is packed by itself, restoring to the name of its copy in
    // the temp folder (DATA.PA1_ to DATA.PA1).
    return PackForMedium(piece, SavedCharacter(part.mediumName, TempPartName(mediumName, i)));
}
