/*
 * Decides which disk each file lies on and writes the text of the info file that tells the engine
 * so. The constructor describes the sources to PlanDisks, which asks back for packed sizes and
 * subfolder names while it places them. The info file takes room on a disk itself, yet its text
 * depends on the placement, so planning is repeated until the room kept for it is enough.
 */
#include "tools/update-media/build/SetPlan.h"

#include <map>
#include <tuple>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/build/SubfolderNames.h"
#include "tools/update-media/manifest/MediumNameRule.h"
#include "tools/update-media/pack/BuildPack.h"

namespace {

constexpr std::size_t MaxInfoLine = 259;

// Whether the file, in a subfolder, stays within what the engine reads:
// its line in the info file ("DISK:SUB\NAME>INSTALL"), and, packed, the
// names that the LZ library opens (fewer than 128 characters, with room
// for the drive and a folder of the medium, as verify counts them).
bool FitsInSubfolder(const SourceFile& source)
{
    // Ten digits are enough for the largest 32-bit disk number, so the estimate holds whatever
    // disk the file ends up on.
    constexpr std::size_t diskDigits = 10;
    constexpr std::size_t lzNames = 128, mediumPath = 32;
    const std::size_t name = SubfolderNames::MaxLength + 1 + source.mediumName.size();
    // For a packed file the name with its subfolder may have at most 95 characters: 95 + 32 is
    // 127, which is below 128, while 96 would reach it.
    return diskDigits + 1 + name + 1 + source.file->installName.size() <= MaxInfoLine && (!source.packed || name + mediumPath < lzNames);
}

std::string PartNamesOf(const std::string& mediumName)
{
    // A final '_' marks a packed name, and the part number goes before it: "COM_" gives "COM1_" on
    // the medium and "COM1" once unpacked, which is a device name on Windows.
    const bool packed = !mediumName.empty() && mediumName.back() == '_';
    const std::string stem = packed ? mediumName.substr(0, mediumName.size() - 1) : mediumName;
    if (packed)
        return stem + "1_, " + stem + "2_, ... (" + stem + "1, " + stem + "2, ... in the temp folder)";
    return stem + "1, " + stem + "2, ...";
}

} // namespace

SetPlan::SetPlan(const Manifest& manifest, const std::vector<SourceFile>& sources, const std::vector<ReadmeFile>& readmes,
                 const ShippingProgram& launcher, const ShippingProgram& engine, const DiskGeometry& geometry, Progress& progress)
{
    std::vector<ReservedFile> reserved;
    for (const ReadmeFile& readme : readmes)
        reserved.push_back(ReservedFile{readme.file->disk, readme.file->mediumName, readme.data.size(), readme.where});
    std::vector<PlanInput> inputs;
    for (const SourceFile& source : sources) {
        PlanInput input;
        input.mediumName = source.mediumName;
        input.plainSize = source.data.size();
        input.size = source.packed ? source.packedData.size() : source.data.size();
        input.packed = source.packed;
        // A name with a folder in it is kept whole, and so it is not movable either.
        input.splittable = source.mediumName.find('\\') == std::string::npos;
        if (input.splittable && !MediumNameRule::PartsStayPlain(source.mediumName)) {
            input.splittable = false;
            input.whyWhole = "it cannot be split: its parts would be named " + PartNamesOf(source.mediumName) +
                             ", which Windows takes for devices: give it another medium name";
        }
        // A name that the maker gave stays where the maker put it.
        input.movable = source.file->mediumName.empty() && input.splittable && FitsInSubfolder(source);
        input.where = source.where;
        inputs.push_back(input);
    }
    // Trial packing is slow and the planner may ask for the same piece again, so sizes are
    // remembered by file, offset and length. The disk is left out of the key because it only
    // serves the progress text.
    std::map<std::tuple<std::size_t, std::uint64_t, std::uint64_t>, std::uint64_t> packedSizes;
    const PackedSizeFunction packedSize = [&](std::size_t i, std::uint64_t offset, std::uint64_t length, int disk) {
        const auto key = std::make_tuple(i, offset, length);
        if (auto it = packedSizes.find(key); it != packedSizes.end())
            return it->second;
        progress.Show("disk " + std::to_string(disk) + ": how much of " + sources[i].file->writtenPath + " fits: trying " +
                      Counted(length, "byte", "bytes"));
        const std::uint64_t size = PackForMedium(sources[i].data.substr(offset, length), '0').size();
        packedSizes[key] = size;
        return size;
    };

    SubfolderNames folders(sources, readmes);
    const FolderNameFunction folderName = [&](int n) { return folders.Name(n); };

    // A first guess at the info text, with every file whole on disk 1. The offsets and sizes can
    // be 0 because InfoText reads only the disk and the name.
    std::vector<std::vector<PlacedPart>> onDisk1;
    for (const SourceFile& source : sources)
        onDisk1.push_back({PlacedPart{1, source.mediumName, 0, 0, 0}});
    std::uint64_t infoRoom = InfoText(manifest, sources, onDisk1).size();
    for (;;) {
        const std::vector<FixedFile> fixed = {{launcher.name, launcher.data.size()}, {engine.name, engine.data.size()}, {InfoName, infoRoom}};
        disks = PlanDisks(geometry, fixed, inputs, packedSize, reserved, folderName);
        info = InfoText(manifest, sources, disks.files);
        // Room is compared in clusters, since a text that grows within its last cluster takes no
        // more of the disk. Each further round keeps more clusters than the one before, so the
        // loop does not swing between two layouts.
        if (geometry.ClustersOf(info.size()) <= geometry.ClustersOf(infoRoom))
            break;
        infoRoom = info.size();
    }
}

std::string SetPlan::DiskList(const std::vector<PlacedPart>& parts)
{
    // A file in two parts on disks 1 and 2 gives "1+2".
    std::string list;
    for (const PlacedPart& part : parts)
        list += (list.empty() ? "" : "+") + std::to_string(part.disk);
    return list;
}

std::string SetPlan::InfoText(const Manifest& manifest, const std::vector<SourceFile>& sources,
                              const std::vector<std::vector<PlacedPart>>& placement)
{
    std::string text = "; ZEMA update info, made by update-media build\r\n";
    auto key = [&](const char* name, const ManifestValue& value) {
        if (value.Given())
            text += std::string(name) + "=" + value.text + "\r\n";
    };
    key("APPNAME", manifest.appName);
    key("REGISTRY", manifest.registry);
    key("ZELVANREGISTRY", manifest.zelvanRegistry);
    key("MODE", manifest.mode);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const SourceFile& source = sources[i];
        // A whole file lies under its planned name, which may be in a subfolder.
        const std::string& mediumName = placement[i].size() == 1 ? placement[i][0].mediumName : source.mediumName;
        std::string line = DiskList(placement[i]) + ":" + mediumName;
        // The install name may be left out only for a whole, unpacked file whose medium name
        // equals it: "1:DATA.PAK", but "1:DATA.PA_>DATA.PAK" when packed and
        // "1+2:DATA.PAK>DATA.PAK" when split.
        if (placement[i].size() > 1 || source.packed || mediumName != source.file->installName)
            line += ">" + source.file->installName;
        // The length is counted without the line end, and exactly 259 bytes still pass.
        if (line.size() > MaxInfoLine)
            throw MediaError("%sits line in the info file would be longer than the 259 bytes the engine reads: shorten the install or medium name",
                             source.where.c_str());
        text += line + "\r\n";
    }
    return text;
}
