/*
 * Walks two release trees side by side and hands the files that the update must bring to a sink,
 * in byte order of their paths. Run starts CompareFolders at both roots; it lists each folder
 * through Entries, pairs the names as Windows would, and calls itself for folders found in both.
 * Files in both go to CompareFiles, folders only in the new tree to NewFolder. Bring is the one
 * way to the sink, and it also collects hidden files for a single warning at the end. What cannot
 * be done is reported and the walk goes on; a folder or file that cannot be read raises
 * MediaError.
 */
#include "tools/update-media/diff/TreeDiff.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/format/DiskFormat.h"
#include "tools/update-media/image/TimeZone.h"
#include "tools/update-media/set/DiskNames.h"
#include "tools/update-media/set/MediumNames.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t MaxFileSize = 0xFFFFFFFFull; // sizes are 32-bit on the medium and in the engine
constexpr std::size_t HiddenNamed = 8;               // the hidden files' warning names so many, and counts the rest

// The root is the empty path, so its entries get no leading '/'.
std::string Child(const std::string& path, const std::string& name) { return path.empty() ? name : path + "/" + name; }

} // namespace

// One entry of a folder, in the three forms the walk needs: name for paths and messages, key for
// matching between the trees, order for sorting. The '/' in order matters: "DATA" sorts before
// "DATA.TXT", but "DATA/" after it, as does the path DATA/A.DAT. The size is filled in for regular
// files alone.
struct TreeDiff::Item {
    enum class Kind { File, Folder, Link, Special };
    std::string name;
    Kind kind = Kind::File;
    std::uint64_t size = 0;
    std::u32string key; // the name as Windows compares it
    std::string order;  // the name, a folder's with its '/': sorted, these give the paths' byte order

    bool IsFile() const { return kind == Kind::File; }
    bool IsFolder() const { return kind == Kind::Folder; }
    // Meant for links and special files; any other kind would be described as a special file.
    const char* What() const { return kind == Kind::Link ? "a symbolic link" : "a special file (a device, pipe or socket)"; }
};

namespace {

using Item = TreeDiff::Item;

// A folder's entries in the byte order of their paths. Raises MediaError.
std::vector<Item> List(const std::string& folder)
{
    std::vector<Item> items;
    std::error_code error;
    fs::directory_iterator it(HostPath(folder), error);
    // A failure to open or to step on ends the loop with error set, as does one in reading an
    // entry's type; the single check below the loop reports them all.
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        Item item;
        item.name = Utf8Of(it->path().filename());
        // Does not follow links, so a link to a folder is a Link and never walked into: links
        // cannot lead the walk in a circle.
        const fs::file_type type = it->symlink_status(error).type();
        if (error)
            break;
        item.kind = type == fs::file_type::regular     ? Item::Kind::File
                    : type == fs::file_type::directory ? Item::Kind::Folder
                    : type == fs::file_type::symlink   ? Item::Kind::Link
                                                       : Item::Kind::Special;
        if (item.IsFile()) {
            item.size = it->file_size(error);
            if (error)
                throw MediaError("%scannot read the file's size: %s", Where(folder + "/" + item.name).c_str(), error.message().c_str());
        }
        if (!MediumNames::CaseKey(item.name, item.key)) {
            // Not UTF-8: the same name only to itself, never to a UTF-8 one.
            item.key = U"\xFFFF";
            // Through unsigned char, so that the byte 0xE9 becomes 0xE9 and not 0xFFFFFFE9 where
            // char is signed.
            for (const char c : item.name)
                item.key += static_cast<char32_t>(static_cast<unsigned char>(c));
        }
        item.order = item.IsFolder() ? item.name + "/" : item.name;
        items.push_back(std::move(item));
    }
    if (error)
        throw MediaError("%scannot read the folder: %s", Where(folder).c_str(), error.message().c_str());
    // The system lists entries in no particular order; sorting makes the reports and the manifest
    // the same on every run.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
    return items;
}

// The entries that stand for the same name as an earlier one to Windows,
// each reported; they take no further part.
std::vector<bool> Twins(const std::vector<Item>& items, const std::string& shownFolder, DiffReport& report)
{
    // The flags run parallel to items. As the items are sorted, README.TXT stays and Readme.txt is
    // the twin, because 'E' comes before 'e' in bytes.
    std::vector<bool> twin(items.size(), false);
    std::map<std::u32string, std::size_t> first;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto found = first.emplace(items[i].key, i);
        if (found.second)
            continue;
        twin[i] = true;
        report.Refuse(MediumNames::Shown(Child(shownFolder, items[found.first->second].name)) + " and " + items[i].name +
                      " are one name to Windows, which ignores the case of letters: one folder cannot hold both");
    }
    return twin;
}

// Whether a file of NEW and an entry of OLD of the same name are compared:
// two files, two folders, or a file where a folder stands (refused).
bool Paired(const Item& newItem, const Item& oldItem)
{
    // A folder in NEW where OLD has a file is not a pair: the two are then handled apart, as a new
    // folder and as a file that is gone. Links and special files are never paired.
    return (newItem.IsFile() && (oldItem.IsFile() || oldItem.IsFolder())) || (newItem.IsFolder() && oldItem.IsFolder());
}

// A name that a listing hides, or an editor's backup or swap file.
bool IsHidden(const std::string& name)
{
    const auto endsWith = [&](const std::string& end) { return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0; };
    return name[0] == '.' || endsWith("~") || endsWith(".swp");
}

// The path up to its first hidden part (a folder's with its '/'), or empty.
std::string HiddenPart(const std::string& path)
{
    // "src/.git/config" gives "src/.git/", "src/a.txt~" gives itself, and "src/a.txt" gives an
    // empty string.
    for (std::size_t start = 0;;) {
        const auto slash = path.find('/', start);
        if (IsHidden(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
            return slash == std::string::npos ? path : path.substr(0, slash + 1);
        if (slash == std::string::npos)
            return std::string();
        start = slash + 1;
    }
}

// Whether a folder's entries are a set of update media as build writes
// one: its disk note beside disk folders or images.
bool HoldsSet(const std::vector<Item>& items)
{
    // Both signs are needed: a folder that merely has a disk-like name, or a note without disks,
    // remains part of the release.
    bool note = false, disks = false;
    for (const Item& item : items) {
        note = note || (item.IsFile() && item.name == DiskNoteName);
        disks = disks || (item.IsFolder() && DiskNames::Folder(item.name) >= 0) || (item.IsFile() && DiskNames::Image(item.name) >= 0);
    }
    return note && disks;
}

const TimeZone& UsersZone()
{
    // Made at the first call and shared by all later ones.
    static const TimeZone zone(TimeZone::UsersDefault);
    return zone;
}

} // namespace

TreeDiff::TreeDiff(const std::string& oldRoot, const std::string& newRoot, const Choices& choices, DiffReport& report)
    : oldRoot(oldRoot), newRoot(newRoot), skipNewFolders(choices.skipNewFolders), verbose(choices.verbose), exclusions(choices.excluded),
      report(report)
{
}

// Lists one folder of either tree without what the walk must not see. All walking goes through
// here, so exclusions hold equally for comparing, for counting files and for new folders. The
// order of List is kept.
std::vector<Item> TreeDiff::Entries(const std::string& root, const std::string& path)
{
    std::vector<Item> items = List(path.empty() ? root : root + "/" + path);
    std::vector<Item> kept;
    for (Item& item : items) {
        const std::string child = Child(path, item.name);
        if (exclusions.Excludes(child, item.IsFolder()))
            continue;
        // A set that build wrote into a release: its disks are no files of the application.
        std::error_code error;
        // The quick look for the note comes first, so a subfolder is listed an extra time only
        // when it has one. An error in that look counts as no note.
        if (item.IsFolder() && fs::is_regular_file(HostPath(root + "/" + child + "/" + DiskNoteName), error) &&
            HoldsSet(List(root + "/" + child))) {
            report.Warn(MediumNames::Shown(root + "/" + child) + "/ holds a set of update media (" + DiskNoteName +
                        " beside its disks): left out, as no part of the release");
            continue;
        }
        kept.push_back(std::move(item));
    }
    return kept;
}

// Needs sink, which is set only while Run is walking. A hidden path is noted for the final warning
// but still brought.
void TreeDiff::Bring(const std::string& path, bool added)
{
    if (const std::string part = HiddenPart(path); !part.empty()) {
        ++hiddenFiles;
        // Paths arrive in byte order, so files below one hidden folder follow each other and
        // comparing with the last entry is enough: twenty files in .git make one entry ".git/"
        // with the count 20.
        if (!hidden.empty() && hidden.back().first == part)
            ++hidden.back().second; // a folder's files come one after another
        else if (hidden.size() < HiddenNamed)
            hidden.emplace_back(part, 1);
        else if (part != hiddenLast)
            ++hiddenUnnamed;
        // Remembered also when the part was not named, so that a ninth hidden folder adds one to
        // hiddenUnnamed and not one for each of its files.
        hiddenLast = part;
    }
    (*sink)(path, added);
}

void TreeDiff::ReportHidden()
{
    if (hiddenFiles == 0)
        return;
    std::string named;
    // A part that ends in '/' is a folder and gets its number of files; a single file is named
    // alone.
    for (const auto& [part, files] : hidden)
        named += (named.empty() ? "" : ", ") + MediumNames::Shown(NewPath(part)) +
                 (part.back() == '/' ? " (" + Counted(files, "file", "files") + ")" : std::string());
    // This counts further hidden parts, whereas hiddenFiles above counts files.
    if (hiddenUnnamed > 0)
        named += ", and " + Grouped(hiddenUnnamed) + " more";
    report.Warn("the update brings " + Counted(hiddenFiles, "hidden file or editor backup", "hidden files and editor backups") +
                " as files of the release: " + named + " (--exclude PATTERN leaves them out)");
}

// Rounds down to an even second, as FAT stores times: 7 becomes 6 and 8 stays 8. The +2 is for
// times before 1970, where % gives a negative rest: -3 becomes -4, not -2.
std::int64_t TreeDiff::OnDisk(std::int64_t seconds) { return seconds - (seconds % 2 + 2) % 2; }

std::string TreeDiff::NewPath(const std::string& path) const { return path.empty() ? newRoot : newRoot + "/" + path; }
std::string TreeDiff::OldPath(const std::string& path) const { return path.empty() ? oldRoot : oldRoot + "/" + path; }

// The caller's sink is borrowed for the length of the walk. Counts and hidden parts are not reset,
// so an object serves one run. The hidden files are reported last, when their numbers are
// complete.
void TreeDiff::Run(const FileSink& fileSink)
{
    sink = &fileSink;
    CompareFolders(std::string(), std::string());
    sink = nullptr;
    ReportHidden();
}

// The two paths name the same folder but may differ in case, so each is carried down on its own
// and used with its own root.
void TreeDiff::CompareFolders(const std::string& path, const std::string& oldPath)
{
    const std::vector<Item> newItems = Entries(newRoot, path);
    const std::vector<Item> oldItems = Entries(oldRoot, oldPath);
    const std::vector<bool> newTwin = Twins(newItems, NewPath(path), report);
    const std::vector<bool> oldTwin = Twins(oldItems, OldPath(oldPath), report);

    // Twins are left out, so a key leads to the one entry that takes part.
    std::map<std::u32string, std::size_t> oldByKey;
    for (std::size_t i = 0; i < oldItems.size(); ++i)
        if (!oldTwin[i])
            oldByKey.emplace(oldItems[i].key, i);

    // Both folders' entries in one sequence, in byte order of their paths:
    // a name of both once, with its entries paired.
    struct Step {
        // At least one of the two is set. They point into newItems and oldItems, which must
        // therefore stay unchanged until the steps are done.
        const Item* newItem;
        const Item* oldItem;
        const std::string& Order() const { return newItem ? newItem->order : oldItem->order; }
    };
    std::vector<Step> steps;
    std::vector<bool> oldTaken(oldItems.size(), false);
    for (std::size_t i = 0; i < newItems.size(); ++i) {
        if (newTwin[i])
            continue;
        const Item* oldItem = nullptr;
        // Matched by key, so "Data" in NEW finds "DATA" in OLD. An old entry of a kind that does
        // not pair is not marked as taken and gets a step of its own below.
        if (auto it = oldByKey.find(newItems[i].key); it != oldByKey.end() && Paired(newItems[i], oldItems[it->second])) {
            oldItem = &oldItems[it->second];
            oldTaken[it->second] = true;
        }
        steps.push_back(Step{&newItems[i], oldItem});
    }
    for (std::size_t i = 0; i < oldItems.size(); ++i)
        if (!oldTaken[i] && !oldTwin[i])
            steps.push_back(Step{nullptr, &oldItems[i]});
    // Stable, so where an unpaired new and old entry have the same name, the new one, added first,
    // is reported first.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.Order() < b.Order(); });

    for (const Step& step : steps) {
        // The same file or folder may be named in another case in each tree.
        const std::string child = step.newItem ? Child(path, step.newItem->name) : std::string();
        const std::string oldChild = step.oldItem ? Child(oldPath, step.oldItem->name) : std::string();
        if (step.newItem && step.oldItem) {
            if (step.newItem->IsFolder())
                CompareFolders(child, oldChild);
            else if (step.oldItem->IsFolder())
                report.Refuse(MediumNames::Shown(NewPath(child)) + " is a file, but " + MediumNames::Shown(OldPath(oldChild)) +
                              " is a folder: the engine cannot put a file where a folder is");
            else
                CompareFiles(child, oldChild, *step.newItem, *step.oldItem);
        } else if (step.newItem) {
            // Only in NEW. The tests go from kind to size to date, and a file is counted as added
            // only once all of them let it through.
            const Item& item = *step.newItem;
            if (item.IsFolder()) {
                NewFolder(child);
            } else if (!item.IsFile()) {
                report.Warn(MediumNames::Shown(NewPath(child)) + " is " + item.What() + ": left out (the update brings regular files)");
                ++counts.leftOut;
            } else if (item.size > MaxFileSize) {
                report.Refuse(MediumNames::Shown(NewPath(child)) + " is larger than 4 GB, more than the engine handles");
            } else if (FatHolds(child)) {
                ++counts.added;
                Bring(child, true);
            }
        } else {
            // Only in OLD. An update cannot delete, so these are warnings and do not stop it; a
            // folder gets one warning with the number of files below it.
            const Item& item = *step.oldItem;
            if (item.IsFolder()) {
                const std::uint64_t files = FilesBelow(oldRoot, oldChild);
                report.Warn(MediumNames::Shown(OldPath(oldChild)) + "/ (" + Counted(files, "file", "files") +
                            ") is not in NEW: the update cannot remove it");
                counts.removed += files;
            } else if (item.IsFile()) {
                report.Warn(MediumNames::Shown(OldPath(oldChild)) + " is not in NEW: the update cannot remove it");
                ++counts.removed;
            } else {
                report.Warn(MediumNames::Shown(OldPath(oldChild)) + " is " + item.What() + ": left out of the comparison");
            }
        }
    }
}

void TreeDiff::CompareFiles(const std::string& path, const std::string& oldPath, const Item& newFile, const Item& oldFile)
{
    // Comparing sizes first avoids reading files that must differ, and Same requires two files of
    // the given size.
    if (newFile.size == oldFile.size && comparer.Same(NewPath(path), OldPath(oldPath), newFile.size)) {
        ++counts.same;
        return;
    }
    // Asked after the comparison, so an unchanged file of 5 GB is no obstacle: it is not brought.
    if (newFile.size > MaxFileSize) {
        report.Refuse(MediumNames::Shown(NewPath(path)) + " is larger than 4 GB, more than the engine handles");
        return;
    }
    // FatHolds has already reported the refusal when it returns false.
    if (!FatHolds(path))
        return;
    CheckTimes(path, oldPath);
    ++counts.changed;
    Bring(path, false);
}

bool TreeDiff::FatHolds(const std::string& path)
{
    // The years are judged in the user's time zone: midnight UTC on 1 January 1980 is still 1979
    // in New York and would be refused there.
    const std::int64_t seconds = HostWriteTime(NewPath(path)).seconds;
    if (UsersZone().FatHolds(seconds))
        return true;
    report.Refuse(MediumNames::Shown(NewPath(path)) + " is dated " + UsersZone().Describe(seconds) +
                  ", which a FAT disk cannot hold (its times run from 1980 to 2107 in local time): give the file a time within those years");
    return false;
}

// Foresees whether the new file will look newer than the installed one once a disk has rounded its
// time. A warning only: the file is brought either way.
void TreeDiff::CheckTimes(const std::string& path, const std::string& oldPath)
{
    const HostTime installed = HostWriteTime(OldPath(oldPath));
    // Only the new file's time is rounded, as only it passes over a disk. A new file of second 11
    // becomes 10 and is then not later than an installed one of second 10, so the user is warned.
    const HostTime onDisk{OnDisk(HostWriteTime(NewPath(path)).seconds), 0};
    if (installed < onDisk)
        return;
    report.Warn(MediumNames::Shown(NewPath(path)) + " is dated " + UsersZone().Describe(onDisk.seconds) +
                " as a disk keeps it (to two seconds), not later than the installed " + MediumNames::Shown(OldPath(oldPath)) + " of " +
                UsersZone().Describe(installed.seconds) + ": the user will be asked before it is replaced");
}

// Handles a folder that only NEW has; nothing in it is brought in either mode. Without
// skipNewFolders its files are a refusal, as the update would lack them; with it they are left out
// and counted.
void TreeDiff::NewFolder(const std::string& path)
{
    const std::string shown = MediumNames::Shown(NewPath(path)) + "/";
    if (!skipNewFolders) {
        const std::uint64_t files = FilesBelow(newRoot, path);
        if (files == 0)
            report.Warn(shown + " is a folder that OLD lacks, with no files: the update cannot make it");
        else
            report.Refuse(shown + " is a folder that OLD lacks: the engine makes no folders, so its " + Counted(files, "file", "files") +
                          " cannot be installed (--skip-new-folders leaves them out)");
        return;
    }
    // Verbose: each entry named, in byte order of paths; else one line for the folder.
    std::uint64_t files = 0, others = 0;
    // A std::function because the lambda has to call itself for subfolders; files and others are
    // added up across all depths.
    std::function<void(const std::string&)> walk = [&](const std::string& folder) {
        for (const Item& item : Entries(newRoot, folder)) {
            const std::string child = Child(folder, item.name);
            if (item.IsFolder()) {
                walk(child);
                continue;
            }
            // Files, links and special files count as left out; folders do not.
            ++counts.leftOut;
            if (item.IsFile())
                ++files;
            else
                ++others;
            if (!verbose)
                continue;
            if (item.IsFile())
                report.Warn(MediumNames::Shown(NewPath(child)) + " is left out: its folder " + shown +
                            " is not in OLD, and the engine makes no folders");
            else
                report.Warn(MediumNames::Shown(NewPath(child)) + " is " + item.What() + ": left out (the update brings regular files)");
        }
    };
    walk(path);
    const std::string theOthers = Counted(others, "link or special file", "links and special files");
    // With --verbose the entries were named during the walk, so a folder with files needs no
    // summary. Without it, three files and a link give one line that mentions both numbers. A
    // folder without files is reported in both modes, as the update cannot make it.
    if (files == 0)
        report.Warn(shown + " is a folder that OLD lacks, with no files: the update cannot make it" +
                    (!verbose && others > 0 ? " (its " + theOthers + " left out)" : std::string()));
    else if (!verbose)
        report.Warn(shown + " is a folder that OLD lacks: left out with its " + Counted(files, "file", "files") +
                    (others > 0 ? " and " + theOthers : std::string()) +
                    ", as the engine makes no folders (--verbose names each)");
}

// Counts regular files at any depth, without excluded entries and nested sets of media, so the
// numbers in the messages match what the walk would see. Links are not followed and not counted.
std::uint64_t TreeDiff::FilesBelow(const std::string& root, const std::string& path)
{
    std::uint64_t files = 0;
    for (const Item& item : Entries(root, path)) {
        if (item.IsFolder())
            files += FilesBelow(root, Child(path, item.name));
        else if (item.IsFile())
            ++files;
    }
    return files;
}
