/*
 * Checks that the files named by the info file's entries can be found and read on the set's media,
 * and reports what would go wrong. Check takes one entry, notes its install name and disks, and
 * sends it to CheckFile when it has one disk or to CheckSplit when it has several; CheckSplit
 * calls CheckFile for each part. These calls gather the used files, the install names and the
 * order of disks. Uses and CheckDiskOrder answer from what was gathered, so they belong after the
 * last Check.
 */
#include "tools/update-media/verify/EntryCheck.h"

#include <cstring>
#include <filesystem>

#include "common/Paths.h"
#include "engine/io/Exception.h"
#include "tools/update-media/base/Cp949.h"
#include "tools/update-media/base/HostInput.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/pack/VerifyExpand.h"
#include "tools/update-media/set/MediumDrive.h"
#include "tools/update-media/set/MediumNames.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* TempDirForPaths = "C:\\TEMP\\";    // a temp folder as the engine's GetTempPath gives it
constexpr const char* InstallDirForPaths = "C:\\App";    // any install folder: only names are checked
constexpr std::size_t LzNameLimit = 128;                 // the LZ library refuses longer names
// With 32 characters set aside, a packed file draws the warning once its path after the source
// folder reaches 96 characters, since 96 + 32 = 128.
constexpr std::size_t ShortMediumPath = 32;              // room left for the drive and folder of a medium

std::string Bytes(std::uint64_t n) { return Counted(n, "byte", "bytes"); }

// The name in a path that JoinPath built from sourceDir.
const char* NameAfter(const char* path, const std::string& sourceDir)
{
    // path must begin with sourceDir. A backslash is skipped only if one follows, so the result is
    // the same whether or not sourceDir ends in one.
    const char* name = path + sourceDir.size();
    return *name == '\\' ? name + 1 : name;
}

// A file as the host names it: names found by MediumNames are the host's
// own, so two files whose names differ in case stay two.
std::string UsedKey(const fs::path& path)
{
    // The path is made absolute and "." and ".." are folded, so that "set/./A.DAT" and "set/A.DAT"
    // give one key. Links are not followed.
    std::error_code error;
    return Utf8Of(fs::absolute(path, error).lexically_normal());
}

// Why a name the info file gives is not found, where the folder says more
// than that it is missing.
std::string WhyNotFound(const std::string& folder, const char* name)
{
    const std::string utf8 = Cp949ToUtf8(name);
    // These bytes are U+FFFD, the replacement character that stands for text which could not be
    // decoded.
    if (utf8.find("\xEF\xBF\xBD") != std::string::npos)
        return ": the name is not code page 949 text, so no file can have it";
#ifdef _WIN32
    (void)folder;
    return std::string();
#else
    // ASCII names have the same bytes in both encodings, so the encoding cannot be why such a file
    // is missing.
    if (IsPrintableAscii(name))
        return std::string();
    // The same name written in code page 949 bytes: a Linux system, Wine
    // and mtools read names as UTF-8 and see another name there.
    std::string rest = name;
    // The info file's folder separator is a backslash, which is an ordinary character in a file
    // name here.
    for (auto slash = rest.find('\\'); slash != std::string::npos; slash = rest.find('\\'))
        rest[slash] = '/';
    std::error_code error;
    if (fs::exists(HostPath(folder + "/" + rest), error))
        return ": a file there has the name in code page 949 bytes, which Wine reads as another name; name it in UTF-8";
    return std::string();
#endif
}

// FilePath and PartPath share one signature so that CheckFile can take either as its path
// argument. The part number has no use here, and the destination is filled only because the call
// needs a buffer for it.
void FilePath(const FileEntry& entry, int, char* out, const char* sourceDir)
{
    char destination[PathSize];
    entry.GetFilePaths(out, destination, sourceDir, InstallDirForPaths);
}

void PartPath(const FileEntry& entry, int part, char* out, const char* sourceDir)
{
    char temp[PathSize];
    entry.GetPartPaths(part, out, temp, sourceDir, TempDirForPaths);
}

// An entry without an install name goes in under its source name.
std::string InstalledName(const FileEntry& entry) { return entry.destName[0] != '\0' ? entry.destName : entry.sourceName; }

} // namespace

EntryCheck::EntryCheck(const MediaSet& set, VerifyReport& report, Progress& progress, const std::string& infoWhere)
    : set(set), report(report), progress(progress), infoWhere(infoWhere)
{
}

std::string EntryCheck::At(int line) const { return Where(infoWhere, line); }

// True only for files CheckFile has already found, including those that then proved unreadable or
// could not be expanded.
bool EntryCheck::Uses(const std::string& hostPath) const { return used.count(UsedKey(HostPath(hostPath))) != 0; }

// More than one medium may carry the same disk's marker, and all of them are returned. A disk
// without a marker is reported once, at the first line that needs it; later lines get an empty
// list with no new error, and CheckFile still fails for them.
std::vector<const Medium*> EntryCheck::Holders(int disk, int line)
{
    std::vector<const Medium*> holders;
    for (const Medium& medium : set.Media())
        if (medium.markers.count(disk))
            holders.push_back(&medium);
    if (holders.empty() && missingMarkers.insert(disk).second)
        report.Error(At(line), "disk " + std::to_string(disk) + " has no marker: no folder of the set holds " + "disk" + std::to_string(disk) +
                                   ".fix, so the engine would ask for the disk again and again");
    return holders;
}

// Checks that a file lies on every folder that holds the disk's marker,
// expanding it when its name ends in '_'; its expanded size in size.
// False when it is missing or broken (the error is reported).
bool EntryCheck::CheckFile(int line, int disk, const std::string& what, std::uint64_t& size, std::uint64_t& packedSize, bool& packed,
                           void (*path)(const FileEntry&, int, char*, const char*), const FileEntry& entry, int part)
{
    // Every holder is looked at even after one fails, so one run reports all the bad copies. The
    // sizes and packed are overwritten on each round, so with several holders they describe the
    // last one read.
    const std::vector<const Medium*> holders = Holders(disk, line);
    bool ok = !holders.empty();
    for (const Medium* holder : holders) {
        // The path is built by the entry's own methods from the folder Insert returns; the name is
        // then cut out of it again and looked up in the holder's real folder.
        const std::string sourceDir = MediumDrive::Insert(holder->folder);
        char full[PathSize];
        try {
            path(entry, part, full, sourceDir.c_str());
        } catch (const Exception& error) {
            report.Error(At(line), Cp949ToUtf8(error.message));
            return false;
        }
        const char* name = NameAfter(full, sourceDir);
        const std::string shown = holder->folder + ": " + Cp949ToUtf8(name);
        const std::string host = MediumNames::Find(holder->folder, name);
        if (host.empty()) {
            report.Error(At(line), what + " is not on disk " + std::to_string(disk) + " (" + holder->folder + " holds its marker)" +
                                       WhyNotFound(holder->folder, name));
            ok = false;
            continue;
        }
        const std::string notFile = NotRegularFile(host);
        if (!notFile.empty()) {
            report.Error(At(line), what + " on disk " + std::to_string(disk) + " " + notFile);
            ok = false;
            continue;
        }
        // Noted before the file is opened, so that a damaged file still counts as one the set
        // uses.
        used.insert(UsedKey(HostPath(host)));
        try {
            packedSize = HostInput(host).Size();
        } catch (const MediaError& problem) {
            report.Error(At(line), what + " on disk " + std::to_string(disk) + ": " + problem.message);
            ok = false;
            continue;
        }
        const std::size_t length = std::strlen(full);
        // The closing underscore decides whether expanding is tried; whether the file really is
        // packed comes back in packed.
        if (length > 0 && full[length - 1] == '_') {
            progress.Show("checking disk " + std::to_string(disk) + ": expanding " + set.Shown(shown));
            std::string message;
            if (!ExpandForVerify(host, size, packed, message)) {
                report.Error(At(line), what + " on disk " + std::to_string(disk) + ": " + message);
                ok = false;
                continue;
            }
            if (!packed)
                report.Warning(At(line), what + " ends in '_' but is not packed: the engine copies it unchanged");
            else if (length - sourceDir.size() + ShortMediumPath >= LzNameLimit)
                report.Warning(At(line), what + ": the LZ library opens no name of 128 characters or more; a long folder on the medium would leave too little room");
        } else {
            packed = false;
            size = packedSize;
        }
    }
    return ok;
}

// The warnings about the install name come first and do not stop the check. The summary line is
// written only when the files themselves pass.
void EntryCheck::Check(const FileEntry& entry, int line, const std::string& folderWarning)
{
    const std::string source = Cp949ToUtf8(entry.sourceName);
    const std::string installed = InstalledName(entry);
    std::string disks;
    for (int i = 0; i < entry.diskCount; ++i)
        disks += (i ? "+" : "") + std::to_string(entry.disks[i]);
    const std::string head = "  line " + std::to_string(line) + (entry.diskCount > 1 ? ": disks " : ": disk ") + disks + ": " + source +
                             " > " + Cp949ToUtf8(installed);

    // Where it goes.
    const std::string installKey = UpperAscii(installed);
    if (auto it = installLines.find(installKey); it != installLines.end())
        report.Warning(At(line), Cp949ToUtf8(installed) + " is installed again (also by line " + std::to_string(it->second) + "): the later file wins");
    installLines[installKey] = line;
    if (!folderWarning.empty())
        report.Warning(At(line), folderWarning);
    // Split files add each of their disks in turn, so CheckDiskOrder also sees the changes within
    // one entry.
    for (int i = 0; i < entry.diskCount; ++i)
        diskSequence.push_back({entry.disks[i], line});

    if (entry.diskCount == 1) {
        const std::size_t length = std::strlen(entry.sourceName);
        if (entry.destName[0] == '\0' && length > 0 && entry.sourceName[length - 1] == '_')
            report.Warning(At(line), "no install name: the expanded file is installed under the packed name " + source);
        std::uint64_t size = 0, onMedium = 0;
        bool packed = false;
        if (CheckFile(line, entry.disks[0], source, size, onMedium, packed, FilePath, entry, 0))
            report.Report(head + ", " + (packed ? "packed " + Bytes(onMedium) + ", " + Grouped(size) + " expanded" : Bytes(size)));
        return;
    }
    CheckSplit(entry, line, head);
}

// The faults found in the names do not end the check: the parts are still looked up, so that their
// errors show in the same run. ok only holds back the summary at the end.
void EntryCheck::CheckSplit(const FileEntry& entry, int line, const std::string& head)
{
    const std::string source = Cp949ToUtf8(entry.sourceName);
    bool ok = true;
    if (std::strchr(entry.sourceName, '\\') != nullptr) {
        report.Error(At(line), "the parts of " + source + " would be copied into a folder of the temp folder that nothing makes, so the update "
                                                          "fails there: a split file's name on the medium must have no folder part");
        ok = false;
    }
    if (entry.destName[0] == '\0') {
        report.Error(At(line), "the split file " + source + " has an empty install name: joining it would fail");
        ok = false;
    }
    std::uint64_t total = 0;
    std::vector<std::string> partLines;
    // Parts count from 1 but disks from 0, so part 1 lies on disks[0].
    for (int part = 1; part <= entry.diskCount; ++part) {
        char medium[PathSize], temp[PathSize];
        std::string partName;
        try {
            entry.GetPartPaths(part, medium, temp, "", TempDirForPaths);
            partName = Cp949ToUtf8(medium + 1); // "" joined with the name: a backslash first
        } catch (const Exception& error) {
            report.Error(At(line), Cp949ToUtf8(error.message));
            return;
        }
        std::uint64_t size = 0, onMedium = 0;
        bool packed = false;
        const int disk = entry.disks[part - 1];
        if (!CheckFile(line, disk, "part " + std::to_string(part) + " " + partName, size, onMedium, packed, PartPath, entry, part)) {
            ok = false;
            continue;
        }
        // Adds up expanded sizes, as the joined file is made of the parts after expanding.
        total += size;
        partLines.push_back("      part " + std::to_string(part) + ": " + partName + " on disk " + std::to_string(disk) + ", " +
                            (packed ? "packed " + Bytes(onMedium) + ", " + Grouped(size) + " expanded" : Bytes(size)));
    }
    // A part beyond the list suggests a disk missing from it.
    for (const Medium& medium : set.Media()) {
        // With three disks listed, this looks for a part 4 on every medium, whatever markers it
        // has.
        const std::string sourceDir = MediumDrive::Insert(medium.folder);
        char next[PathSize], temp[PathSize];
        try {
            entry.GetPartPaths(entry.diskCount + 1, next, temp, sourceDir.c_str(), TempDirForPaths);
        } catch (const Exception&) {
            // This search can only add a warning, so a path that cannot be built ends it without
            // an error.
            break;
        }
        if (!MediumNames::Find(medium.folder, NameAfter(next, sourceDir)).empty())
            report.Warning(At(line), "a part " + std::to_string(entry.diskCount + 1) + " (" + Cp949ToUtf8(NameAfter(next, sourceDir)) + ") lies in " +
                                         medium.folder + ", but the line names only " + std::to_string(entry.diskCount) +
                                         " disks: the joined file would lack it");
    }
    // 4294967295 bytes, the most that 32 bits can hold, still passes; one byte more draws the
    // warning.
    if (total > 0xFFFFFFFFull)
        report.Warning(At(line), "the joined file is larger than 4 GB");
    if (ok) {
        report.Report(head + ", " + std::to_string(entry.diskCount) + " parts, " + Bytes(total) + " joined");
        for (const std::string& partLine : partLines)
            report.Report(partLine);
    }
}

// Compares each needed disk with the one before it, in the order the entries were checked. The
// sequence 1, 2, 1 gives one warning, at the line of the last 1.
void EntryCheck::CheckDiskOrder()
{
    for (std::size_t i = 1; i < diskSequence.size(); ++i) {
        const int before = diskSequence[i - 1].first, now = diskSequence[i].first;
        if (now >= before)
            continue;
        const auto holderOf = [&](int disk) {
            for (const Medium& medium : set.Media())
                if (medium.markers.count(disk))
                    return &medium;
            return static_cast<const Medium*>(nullptr);
        };
        // Two disks whose markers lie on the same medium need no change of disk, so going back
        // from 2 to 1 there is no trouble. Where several media hold a marker, the first in the
        // set's order stands for it.
        if (holderOf(now) != holderOf(before))
            report.Warning(At(diskSequence[i].second), "needs disk " + std::to_string(now) + " after disk " + std::to_string(before) +
                                                           ": the user must put an earlier disk back");
    }
}
