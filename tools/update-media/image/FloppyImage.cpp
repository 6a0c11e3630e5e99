#include "tools/update-media/image/FloppyImage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "tools/update-media/base/HostInput.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/image/Mtools.h"
#include "tools/update-media/base/ScratchFolder.h"
#include "tools/update-media/base/TempFolderError.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
    bool folder = false;
    std::uint64_t size = 0;
    std::string path; // on the host
};

// Everything below root, by relative name ("SOUND/VOICE.DAT").
std::map<std::string, Entry> Tree(const std::string& root)
{
    std::map<std::string, Entry> tree;
    std::error_code error;
    const fs::path base = HostPath(root);
    for (fs::recursive_directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        Entry entry;
        entry.folder = it->is_directory(error);
        entry.size = entry.folder ? 0 : it->file_size(error);
        entry.path = Utf8Of(it->path());
        tree[Utf8Of(it->path().lexically_relative(base))] = entry;
    }
    if (error)
        throw MediaError("%scannot read the folder: %s", Where(root).c_str(), error.message().c_str());
    return tree;
}

std::string MediumName(std::string relative)
{
    std::replace(relative.begin(), relative.end(), '/', '\\');
    return relative;
}

// A FAT entry holds a local time to two seconds.
LocalTime OnFat(const TimeZone& zone, std::int64_t seconds)
{
    LocalTime local = zone.Local(seconds);
    local.second -= local.second % 2;
    return local;
}

// mcopy writes every FAT date right, but reads one from March 2100 on a day
// late (it takes 2100 for a leap year): such a file comes off the image
// dated a day later than its entry says.
bool ReadADayLate(const LocalTime& local)
{
    return local.year > 2100 || (local.year == 2100 && local.month >= 3);
}

// What differs between the folder and what was read back from the image,
// in name order.
std::vector<std::string> Differences(const std::string& folder, const std::string& readBack, const TimeZone& zone)
{
    const std::map<std::string, Entry> wanted = Tree(folder);
    const std::map<std::string, Entry> found = Tree(readBack);
    std::vector<std::string> differences;
    for (const auto& [name, entry] : wanted) {
        const std::string shown = MediumName(name);
        const auto it = found.find(name);
        if (it == found.end()) {
            differences.push_back(shown + (entry.folder ? " (a folder)" : "") + " is not on the image");
            continue;
        }
        const Entry& copy = it->second;
        if (entry.folder || copy.folder) {
            if (entry.folder != copy.folder)
                differences.push_back(shown + " is a " + (copy.folder ? "folder" : "file") + " on the image, not a " +
                                      (entry.folder ? "folder" : "file"));
            continue;
        }
        if (copy.size != entry.size) {
            differences.push_back(shown + " has " + Counted(copy.size, "byte", "bytes") + " on the image, not " + Grouped(entry.size));
            continue;
        }
        if (ReadHostFile(copy.path) != ReadHostFile(entry.path)) {
            differences.push_back(shown + " holds other bytes on the image");
            continue;
        }
        const std::int64_t wantedTime = HostWriteTime(entry.path).seconds;
        const std::int64_t foundTime = HostWriteTime(copy.path).seconds;
        if (!FloppyImage::ReadBackAsWritten(zone, wantedTime, foundTime))
            differences.push_back(shown + " is dated " + zone.Describe(foundTime) + " on the image, not " + zone.Describe(wantedTime));
    }
    for (const auto& [name, entry] : found)
        if (wanted.find(name) == wanted.end())
            differences.push_back(MediumName(name) + " is on the image but not in the disk's folder");
    return differences;
}

} // namespace

bool FloppyImage::ReadBackAsWritten(const TimeZone& zone, std::int64_t written, std::int64_t read)
{
    const LocalTime onFat = OnFat(zone, written);
    return onFat == OnFat(zone, read) || (ReadADayLate(onFat) && OnFat(zone, written + 86400) == OnFat(zone, read));
}

void FloppyImage::Make(const std::string& image, const DiskFormat& format, const std::string& label, std::uint32_t serial,
                       std::int64_t time, const TimeZone& zone)
{
    char serialText[16];
    std::snprintf(serialText, sizeof serialText, "%08X", static_cast<unsigned>(serial));
    std::error_code ignored;
    fs::remove(HostPath(image), ignored); // mformat -C makes the file anew
    Mtools(zone, time).Check({"mformat", "-C", "-i", image, "-f", std::to_string(format.kilobytes), "-v", label, "-N", serialText, "::"},
                             Where(image));
}

void FloppyImage::Fill(const std::string& image, const std::string& folder, std::int64_t folderTime, const TimeZone& zone)
{
    // Folder by folder: mmd makes the folders (stamped with folderTime),
    // then one mcopy a folder copies its files, in name order, so that the
    // same folder always gives the same image.
    const Mtools mtools(zone, folderTime);
    std::map<std::string, std::vector<std::string>> filesIn; // "" is the root, else "A/B"
    std::vector<std::string> folders;
    filesIn[""];
    for (const auto& [relative, entry] : Tree(folder)) {
        if (entry.folder) {
            folders.push_back(relative);
            filesIn[relative];
        } else {
            const auto slash = relative.rfind('/');
            filesIn[slash == std::string::npos ? std::string() : relative.substr(0, slash)].push_back(entry.path);
        }
    }
    if (!folders.empty()) { // in name order: a parent before what is in it
        std::vector<std::string> args = {"mmd", "-i", image};
        for (const std::string& name : folders)
            args.push_back("::/" + name);
        mtools.Check(args, Where(image));
    }
    std::string said;
    bool failed = false;
    for (const auto& [where, files] : filesIn) {
        if (files.empty())
            continue;
        std::vector<std::string> args = {"mcopy", "-m", "-i", image};
        args.insert(args.end(), files.begin(), files.end());
        args.push_back("::/" + where + (where.empty() ? "" : "/"));
        const Mtools::Result result = mtools.Run(args);
        said += result.said;
        failed = failed || !result.succeeded;
    }

    // mcopy may leave a file out and still report success: read it back.
    ScratchFolder readBack;
    Extract(image, readBack.Path(), zone);
    const std::vector<std::string> differences = Differences(folder, readBack.Path(), zone);
    const std::string words = Mtools::Condensed(said);
    if (!differences.empty()) {
        const std::string more =
            differences.size() > 1 ? " (and " + std::to_string(differences.size() - 1) + " more difference" + (differences.size() > 2 ? "s" : "") + ")" : "";
        throw MediaError("%s%s%s; mtools said: %s", Where(image).c_str(), differences[0].c_str(), more.c_str(),
                         words.empty() ? "nothing" : words.c_str());
    }
    if (failed)
        throw MediaError("%smcopy failed, though the image holds every file: %s", Where(image).c_str(),
                         words.empty() ? "it gave no reason" : words.c_str());
}

void FloppyImage::Extract(const std::string& image, const std::string& folder, const TimeZone& zone)
{
    // mtools would wait for good on a FIFO: only a regular file is read.
    const HostInput input(image);
    // "::*" names nothing on an empty image, and mcopy then fails: look first.
    const Mtools mtools(zone);
    mtools.Check({"mdir", "-i", image, "::"}, Where(image));
    const Mtools::Result result = mtools.Run({"mcopy", "-s", "-m", "-n", "-i", image, "::*", folder + "/"});
    if (result.succeeded)
        return;
    // An image with no file at all (a volume label alone) has nothing to copy.
    std::error_code ignored;
    if (fs::directory_iterator(HostPath(folder), ignored) == fs::directory_iterator() &&
        result.said.find("\"::*\" not found") != std::string::npos)
        return;
    const std::string words = Mtools::Condensed(result.said);
    // mcopy writes only into folder: a full file system there is no fault of the image.
    if (result.said.find(std::strerror(ENOSPC)) != std::string::npos) {
        if (InTempFolder(folder))
            throw TempFolderError("it is full: reading " + image + " needs room there");
        throw MediaError("%sno room left to read it into %s", Where(image).c_str(), folder.c_str());
    }
    throw MediaError("%smcopy failed to read it: %s", Where(image).c_str(), words.empty() ? "it gave no reason" : words.c_str());
}

namespace {

// The characters mformat writes into a label's one entry as they are.
bool KeptInLabel(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::string(" !#$%&()-@_`{}~").find(c) != std::string::npos;
}

} // namespace

std::string FloppyImage::LabelProblem(const std::string& label)
{
    if (label.empty())
        return "is empty";
    if (label.size() > 11)
        return "is " + std::to_string(label.size()) + " bytes long: a volume label holds 11";
    const std::string holds = ": a volume label holds capitals, digits, blanks and !#$%&()-@_`{}~";
    for (char c : label) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte > 0x7F)
            return "holds a character outside ASCII" + holds;
        if (byte < 0x20 || byte == 0x7F)
            return "holds a control character" + holds;
        if (c >= 'a' && c <= 'z')
            return "holds lower case, which mformat writes in capitals: give it in capitals";
        if (!KeptInLabel(c))
            return std::string("holds '") + c + "'" + holds;
    }
    if (label.front() == ' ')
        return "starts with a blank, which a FAT entry's name must not";
    if (label.back() == ' ')
        return "ends in a blank, which the label's entry cannot keep: it is filled out with blanks";
    return std::string();
}

std::string FloppyImage::Label(const std::string& appName)
{
    if (!IsPrintableAscii(appName))
        return "UPDATE";
    std::string label = UpperAscii(appName).substr(0, std::min<std::size_t>(appName.size(), 11));
    // The characters mformat writes into a label's one entry as they are;
    // it gives any other (the apostrophe and '^' among them) a long name,
    // a second root entry that the planner does not count.
    for (char& c : label)
        if (!KeptInLabel(c))
            c = '_';
    const auto first = label.find_first_not_of(' ');
    if (first == std::string::npos)
        return "UPDATE";
    label = label.substr(first);
    label.erase(label.find_last_not_of(' ') + 1);
    return label;
}
