/*
 * Keeps one table of floppy layouts and answers lookups in it by name, by raw size or by exact
 * layout; names for messages come from the same table. It also writes and reads the small text
 * note that carries a layout and a time zone from a build to a later check. The note's numbers
 * decide what is read back, and the format name in it is only for people. Reading is strict: an
 * unknown, repeated, missing or out-of-range entry raises MediaError instead of falling back to a
 * default; only the time zone has one.
 */
#include "tools/update-media/format/DiskFormat.h"

#include <filesystem>
#include <map>
#include <sstream>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/image/TimeZone.h"

// The layouts as mformat -f makes them (read back from their boot sectors):
// data area = (sectors - boot - FATs - root folder) in whole clusters.
const std::vector<DiskFormat>& DiskFormats()
{
    // The lookups hand out pointers into this vector, so it is static and const: they stay valid
    // after the call. For 1.44M, 1474560 / 512 = 2880 sectors, less 1 boot sector, two FATs of 9
    // and 224 * 32 / 512 = 14 for the root folder, leaves 2847.
    static const std::vector<DiskFormat> formats = {
        {"1.44M", 1440, 1474560, DiskGeometry{2847 * 512, 224, 512}},
        {"1.2M", 1200, 1228800, DiskGeometry{2371 * 512, 224, 512}},
        {"720K", 720, 737280, DiskGeometry{713 * 1024, 112, 1024}},
        {"2.88M", 2880, 2949120, DiskGeometry{2863 * 1024, 240, 1024}},
    };
    return formats;
}

const DiskFormat* FindDiskFormat(const std::string& name)
{
    // Only the name asked for is raised to upper case ("1.44m" finds "1.44M"), so names in the
    // table must be in upper case themselves.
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

const DiskFormat* FormatOf(const DiskGeometry& geometry)
{
    // All three values must agree: 1.44M and 1.2M differ in bytes alone.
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

void WriteDiskNote(const std::string& folder, const DiskGeometry& geometry, const std::string& timeZone, const HostTime& time)
{
    const DiskFormat* format = FormatOf(geometry);
    std::string text = "# The disks that update-media build planned for; update-media verify checks against them.\n";
    // A layout that is not in the table gets no format line; the three numbers below suffice to
    // read it back. They are written as bare digits, without the grouping that DescribeGeometry
    // uses, because ReadDiskNote takes nothing else.
    if (format)
        text += std::string("format=") + format->name + "\n";
    text += "data-bytes=" + std::to_string(geometry.bytes) + "\n";
    text += "root-entries=" + std::to_string(geometry.rootEntries) + "\n";
    text += "cluster-bytes=" + std::to_string(geometry.clusterSize) + "\n";
    text += "# The users' time zone: the disks' times are its local times.\n";
    text += "time-zone=" + timeZone + "\n";
    WriteHostFile(folder + "/" + DiskNoteName, text, time.seconds, time.nanoseconds);
}

namespace {

// Counting '\r' as a blank is what lets CR LF notes through, since getline cuts at '\n' only. A
// text of blanks alone must return early: substr would throw on npos.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

struct NoteValue {
    const char* key;
    std::uint64_t low;
    std::uint64_t high;
    const char* range; // as the message gives it
};

// Both bounds are inclusive, and range repeats them in words, so change them together. Each key
// listed here is also required: a new one makes ReadDiskNote refuse notes that lack it.
const NoteValue NoteValues[] = {
    {"data-bytes", 2048, 999999999999ull, "2048 to 999999999999"},
    {"root-entries", 4, 65536, "4 to 65536"},
    {"cluster-bytes", 512, 65536, "512 to 65536, a multiple of 512"},
};

} // namespace

// The caller's geometry and timeZone are set only after the last check, so they keep their values
// when this returns false or throws.
bool ReadDiskNote(const std::string& folder, DiskGeometry& geometry, std::string* timeZone)
{
    const std::string path = folder + "/" + DiskNoteName;
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling link counts as a note that is there
    // and goes on to be read, not as a folder without one.
    if (!std::filesystem::exists(std::filesystem::symlink_status(HostPath(path), error)))
        return false;
    std::string text = ReadHostFile(path); // refused when it is no regular file
    // Left in place, the BOM would hide the '#' of a first comment line, which would then be
    // refused as an unknown entry.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3); // the BOM an editor may put first
    std::istringstream lines(text);
    std::string line;
    std::map<std::string, std::uint64_t> numbers;
    std::map<std::string, int> lineOf;
    std::string zone = TimeZone::UsersDefault;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        line = Trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        const auto equals = line.find('=');
        // A line without '=' gets an empty key, which matches no entry and ends in the refusal
        // below.
        const std::string key = Trimmed(line.substr(0, equals == std::string::npos ? 0 : equals));
        const std::string value = equals == std::string::npos ? std::string() : Trimmed(line.substr(equals + 1));
        const std::string where = Where(path, number);
        if (lineOf.count(key) != 0)
            throw MediaError("%s%s is given twice (also on line %d)", where.c_str(), key.c_str(), lineOf[key]);
        // The value is not looked at: "format=720K" above the numbers of 1.44M still reads as
        // 1.44M.
        if (key == "format") {
            lineOf[key] = number;
            continue; // the layout below says it all
        }
        if (key == "time-zone") {
            // Checks the form only; whether such a zone exists is not looked up here.
            if (value.empty() || value.find_first_of(" \t") != std::string::npos || !IsPrintableAscii(value))
                throw MediaError("%sthe time zone '%s' is not the name of one (such as Asia/Seoul)", where.c_str(), value.c_str());
            zone = value;
            lineOf[key] = number;
            continue;
        }
        const NoteValue* known = nullptr;
        for (const NoteValue& candidate : NoteValues)
            if (key == candidate.key)
                known = &candidate;
        if (known == nullptr || equals == std::string::npos)
            throw MediaError("%snot a line of update-media's note of the disks: give the disk size to verify (--disk or --disk-size)",
                             where.c_str());
        // Digits are checked first because stoull would accept a sign and wrap "-1" to a huge
        // number. Twelve characters hold the largest bound, 999999999999, and cannot overflow;
        // leading zeros count towards them.
        const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
        const std::uint64_t n = digits && value.size() <= 12 ? std::stoull(value) : 0;
        if (!digits || value.size() > 12 || n < known->low || n > known->high ||
            (key == std::string("cluster-bytes") && n % 512 != 0))
            throw MediaError("%s%s is '%s', which is not %s", where.c_str(), key.c_str(), value.c_str(), known->range);
        numbers[key] = n;
        lineOf[key] = number;
    }
    // Runs after the whole note is read, as the entries may come in any order. An empty note ends
    // here too, with data-bytes named as missing.
    for (const NoteValue& value : NoteValues)
        if (numbers.count(value.key) == 0)
            throw MediaError("%sthe note of the disks gives no %s: give the disk size to verify (--disk or --disk-size)", Where(path).c_str(),
                             value.key);
    DiskGeometry read;
    read.bytes = numbers["data-bytes"];
    read.rootEntries = static_cast<int>(numbers["root-entries"]);
    read.clusterSize = numbers["cluster-bytes"];
    // Each value may be in range and the pair still be wrong: 2048 bytes pass with 512-byte
    // clusters (4 * 512 = 2048) but not with 1024-byte ones, which need 4096.
    if (read.bytes < 4 * read.clusterSize)
        throw MediaError("%sdata-bytes (%llu) is less than four clusters of %llu bytes", Where(path, lineOf["data-bytes"]).c_str(),
                         static_cast<unsigned long long>(read.bytes), static_cast<unsigned long long>(read.clusterSize));
    geometry = read;
    if (timeZone != nullptr)
        *timeZone = zone;
    return true;
}
