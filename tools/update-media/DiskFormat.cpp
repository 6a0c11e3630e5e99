/*
 * Holds the table of known floppy layouts and carries a disk geometry from a build to a later
 * verify in a small text note. The lookups by name, raw size and geometry scan that one table and
 * return pointers into it, which stay good for the whole run. WriteDiskNote and ReadDiskNote must
 * agree on the three layout keys; the format line is for people, and reading skips it.
 */
#include "tools/update-media/DiskFormat.h"

#include <filesystem>
#include <sstream>

#include "tools/update-media/MediaError.h"
#include "tools/update-media/MediaFiles.h"
#include "tools/update-media/MediaText.h"

// The layouts as mformat -f makes them (read back from their boot sectors):
// data area = (sectors - boot - FATs - root folder) in whole clusters.
const std::vector<DiskFormat>& DiskFormats()
{
    // For 1.44M, 2880 sectors less 1 boot, 18 FAT and 14 root folder sectors (224 entries of 32
    // bytes) leave 2847 clusters of 512 bytes.
    static const std::vector<DiskFormat> formats = {
        {"1.44M", 1440, 1474560, DiskGeometry{2847 * 512, 224, 512}},
        {"1.2M", 1200, 1228800, DiskGeometry{2371 * 512, 224, 512}},
        {"720K", 720, 737280, DiskGeometry{713 * 1024, 112, 1024}},
        {"2.88M", 2880, 2949120, DiskGeometry{2863 * 1024, 240, 1024}},
    };
    return formats;
}

// Only the given name is put in upper case, so names in the table must be upper case already:
// "1.44m" finds "1.44M". Null when unknown.
const DiskFormat* FindDiskFormat(const std::string& name)
{
    for (const DiskFormat& format : DiskFormats())
        if (UpperAscii(name) == format.name)
            return &format;
    return nullptr;
}

const DiskFormat* FormatWithRawSize(std::uint64_t bytes)
{
    for (const DiskFormat& format : DiskFormats())
        if (format.rawBytes == bytes)
            return &format;
    return nullptr;
}

// All three numbers must agree: a disk with the bytes of a known format but another cluster size
// gives null, and is then described by its numbers alone.
const DiskFormat* FormatOf(const DiskGeometry& geometry)
{
    for (const DiskFormat& format : DiskFormats())
        if (format.geometry.bytes == geometry.bytes && format.geometry.rootEntries == geometry.rootEntries &&
            format.geometry.clusterSize == geometry.clusterSize)
            return &format;
    return nullptr;
}

std::string DiskFormatNames()
{
    std::string names;
    const auto& formats = DiskFormats();
    // With the four formats this gives "1.44M, 1.2M, 720K or 2.88M".
    for (std::size_t i = 0; i < formats.size(); ++i)
        names += std::string(i == 0 ? "" : i + 1 == formats.size() ? " or " : ", ") + formats[i].name;
    return names;
}

std::string DescribeGeometry(const DiskGeometry& geometry)
{
    const DiskFormat* format = FormatOf(geometry);
    const std::string layout = Grouped(geometry.bytes) + " bytes, " + std::to_string(geometry.rootEntries) + " root entries, " +
                               std::to_string(geometry.clusterSize) + "-byte clusters";
    return format ? std::string(format->name) + " (" + layout + ")" : layout;
}

const char* const DiskNoteName = "disk-format.txt";

void WriteDiskNote(const std::string& folder, const DiskGeometry& geometry, const HostTime& time)
{
    const DiskFormat* format = FormatOf(geometry);
    std::string text = "# The disks that update-media build planned for; update-media verify checks against them.\n";
    if (format)
        text += std::string("format=") + format->name + "\n";
    text += "data-bytes=" + std::to_string(geometry.bytes) + "\n";
    text += "root-entries=" + std::to_string(geometry.rootEntries) + "\n";
    text += "cluster-bytes=" + std::to_string(geometry.clusterSize) + "\n";
    WriteHostFile(folder + "/" + DiskNoteName, text, time.seconds, time.nanoseconds);
}

bool ReadDiskNote(const std::string& folder, DiskGeometry& geometry)
{
    const std::string path = folder + "/" + DiskNoteName;
    std::error_code error;
    // No note is an ordinary answer, false; a note that is there but malformed raises MediaError
    // instead.
    if (!std::filesystem::is_regular_file(HostPath(path), error))
        return false;
    std::istringstream lines(ReadHostFile(path));
    std::string line;
    // Zero stands for a key not seen yet, which the check after the loop refuses. The caller's
    // geometry is set only once that check has passed.
    DiskGeometry read{0, 0, 0};
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        const auto equals = line.find('=');
        // A line without '=' gets an empty key and value, and so fails the check below.
        const std::string key = line.substr(0, equals == std::string::npos ? 0 : equals);
        const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
        // Twelve digits at most keep std::stoull from overflowing and throwing something other
        // than MediaError.
        const bool digits = !value.empty() && value.size() <= 12 && value.find_first_not_of("0123456789") == std::string::npos;
        if (key == "format")
            continue; // the layout below says it all
        if (!digits || (key != "data-bytes" && key != "root-entries" && key != "cluster-bytes"))
            throw MediaError("%snot a line of update-media's note of the disks: give the disk size to verify (--disk or --disk-size)",
                             Where(path, number).c_str());
        const std::uint64_t n = std::stoull(value);
        if (key == "data-bytes")
            read.bytes = n;
        else if (key == "root-entries")
            read.rootEntries = static_cast<int>(n);
        else
            read.clusterSize = n;
    }
    // Clusters must be whole 512-byte sectors, and the data area must hold at least four: with
    // 1024-byte clusters, 4096 bytes or more.
    if (read.bytes == 0 || read.rootEntries < 4 || read.rootEntries > 65536 || read.clusterSize < 512 || read.clusterSize % 512 != 0 ||
        read.bytes < 4 * read.clusterSize)
        throw MediaError("%sthe note of the disks is incomplete: give the disk size to verify (--disk or --disk-size)", Where(path).c_str());
    geometry = read;
    return true;
}
