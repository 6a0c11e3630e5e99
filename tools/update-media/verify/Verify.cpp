#include "tools/update-media/verify/Verify.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "common/Paths.h"
#include "common/Platform.h"
#include "engine/info/FieldSplitter.h"
#include "engine/info/FileEntry.h"
#include "engine/info/TextHelpers.h"
#include "engine/info/UpdateInfo.h"
#include "engine/io/Exception.h"
#include "engine/io/File.h"
#include "engine/shell/Globals.h"
#include "tools/update-media/commands/Commands.h"
#include "tools/update-media/base/Cp949.h"
#include "tools/update-media/format/DiskFormat.h"
#include "tools/update-media/image/FloppyImage.h"
#include "tools/update-media/manifest/InstallFolders.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/set/MediumNames.h"
#include "tools/update-media/base/Progress.h"
#include "tools/update-media/base/ScratchFolder.h"
#include "tools/update-media/pack/VerifyExpand.h"

#ifndef _WIN32
#include "standin/control.h"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* InfoName = "Corvell.fix";
constexpr const char* TempDirForPaths = "C:\\TEMP\\";    // a temp folder as the engine's GetTempPath gives it
constexpr const char* InstallDirForPaths = "C:\\App";    // any install folder: only names are checked
constexpr std::size_t LzNameLimit = 128;                 // the LZ library refuses longer names
constexpr std::size_t ShortMediumPath = 32;              // room left for the drive and folder of a medium

std::string Bytes(std::uint64_t n) { return Counted(n, "byte", "bytes"); }

// Names in a folder (not below it), as the host gives them.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(HostPath(folder), error), end; !error && it != end; it.increment(error))
        names.push_back(Utf8Of(it->path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

bool HasName(const std::string& folder, const std::string& name)
{
    for (const std::string& present : NamesIn(folder))
        if (MediumNames::Same(present, name))
            return true;
    return false;
}

// The disk number of a marker name ("disk12.fix", any case), or -1. The
// engine writes the number without leading zeros, so disk01.fix is no marker.
long long MarkerNumber(const std::string& name)
{
    const std::string upper = UpperAscii(name);
    if (upper.size() < 9 || upper.compare(0, 4, "DISK") != 0 || upper.compare(upper.size() - 4, 4, ".FIX") != 0)
        return -1;
    const std::string digits = upper.substr(4, upper.size() - 8);
    if (digits.size() > 10 || (digits.size() > 1 && digits[0] == '0') ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoll(digits);
}

// Puts a folder "in the drive": returns the SourceDir the engine would have
// for it. Natively the folder becomes drive M: of the stand-in.
std::string InsertMedium(const std::string& folder)
{
#ifdef _WIN32
    std::string dir = folder;
    std::replace(dir.begin(), dir.end(), '/', '\\');
    return dir;
#else
    std::error_code ignored;
    standin::MapDrive('M', fs::absolute(HostPath(folder), ignored).string());
    return "M:";
#endif
}

// The name in a path that JoinPath built from sourceDir.
const char* NameAfter(const char* path, const std::string& sourceDir)
{
    const char* name = path + sourceDir.size();
    return *name == '\\' ? name + 1 : name;
}

struct Medium {
    std::string folder;
    std::set<int> markers;
    std::string image; // the floppy image it was copied from, else empty
};

bool IsImageName(const std::string& name)
{
    return name.size() > 4 && UpperAscii(name.substr(name.size() - 4)) == ".IMG";
}

// One line the engine reads from the info file (a piece of at most 259
// bytes) and the line of the file it comes from.
struct InfoPiece {
    std::string text;
    int line = 0;
    bool cut = false; // the line went on past 259 bytes
};

class Verifier {
public:
    Verifier(const VerifyOptions& options, std::ostream& out, std::ostream& problems)
        : options(options), out(out), problems(problems)
    {
    }

    VerifyResult Run()
    {
        FindMedia();
        const std::string infoPath = media[0].folder + "/" + InfoName;
        infoWhere = infoPath;
        CheckPrograms();
        if (ParseInfo()) {
            CheckValues();
            std::vector<std::string> installNames;
            for (std::int32_t i = 0; i < info->entryCount; ++i)
                installNames.push_back(InstalledName(*info->entries[i]));
            const InstallFolders installFolders(installNames);
            for (std::int32_t i = 0; i < info->entryCount; ++i)
                CheckEntry(*info->entries[i], i < static_cast<std::int32_t>(entryLines.size()) ? entryLines[static_cast<std::size_t>(i)] : 0,
                           installFolders.WarningFor(static_cast<std::size_t>(i)));
            CheckDiskOrder();
        }
        progress.Clear();
        ReadNote();
        CheckDiskSizes();
        if (!options.quiet && parsed)
            ReportUnused();
        Summary();
        return result;
    }

private:
    // ---- reporting ----
    std::string At(int line) const { return Where(infoWhere, line); }
    void Error(const std::string& where, const std::string& text)
    {
        progress.Clear();
        problems << Shown(where) << "error: " << Shown(text) << "\n";
        ++result.errors;
    }
    void Warning(const std::string& where, const std::string& text)
    {
        progress.Clear();
        problems << Shown(where) << "warning: " << Shown(text) << "\n";
        ++result.warnings;
    }
    void Report(const std::string& text)
    {
        if (!options.quiet) {
            progress.Clear();
            out << Shown(text) << "\n";
        }
    }
    // A text with the work folders that images were copied into named by
    // their images.
    std::string Shown(std::string text) const
    {
        for (const Medium& medium : media) {
            if (medium.image.empty())
                continue;
            for (auto at = text.find(medium.folder); at != std::string::npos; at = text.find(medium.folder, at + medium.image.size()))
                text.replace(at, medium.folder.size(), medium.image);
        }
        return text;
    }

    // ---- the set of folders ----
    void FindMedia()
    {
        if (options.dirs.empty())
            throw MediaError("no folder given");
        for (const std::string& dir : options.dirs) {
            std::error_code error;
            if (!fs::is_directory(HostPath(dir), error) && !(IsImageName(dir) && fs::is_regular_file(HostPath(dir), error)))
                throw MediaError("%sno such folder", Where(dir).c_str());
        }
        if (options.dirs.size() > 1 || HasName(options.dirs[0], InfoName) || IsImageName(options.dirs[0])) {
            for (const std::string& dir : options.dirs) {
                std::error_code error;
                media.push_back(Medium{dir, {}, IsImageName(dir) && !fs::is_directory(HostPath(dir), error) ? dir : std::string()});
            }
        } else {
            // The parent of disk1, disk2, ... (folders, or else images):
            // ordered by number, the one with the info file first.
            std::map<long long, std::string> disks, images;
            for (const std::string& name : NamesIn(options.dirs[0])) {
                const std::string path = options.dirs[0] + "/" + name;
                std::error_code error;
                if (MarkerNumber(name + ".fix") >= 0 && fs::is_directory(HostPath(path), error))
                    disks[MarkerNumber(name + ".fix")] = path;
                else if (IsImageName(name) && MarkerNumber(name.substr(0, name.size() - 4) + ".fix") >= 0 &&
                         fs::is_regular_file(HostPath(path), error))
                    images[MarkerNumber(name.substr(0, name.size() - 4) + ".fix")] = path;
            }
            if (disks.empty() && images.empty())
                throw MediaError("%sholds neither %s nor disk1, disk2, ... folders nor disk1.img, disk2.img, ... images",
                                 Where(options.dirs[0]).c_str(), InfoName);
            for (const auto& disk : disks.empty() ? images : disks)
                media.push_back(Medium{disk.second, {}, disks.empty() ? disk.second : std::string()});
        }
        // Images are read through mtools, each into a folder of its own.
        for (std::size_t i = 0; i < media.size(); ++i) {
            Medium& medium = media[i];
            if (medium.image.empty())
                continue;
            if (!scratch)
                scratch = std::make_unique<ScratchFolder>();
            // "1.d", "2.d", ...: no folder's name begins another's, so Shown finds each.
            medium.folder = scratch->Path() + "/" + std::to_string(i + 1) + ".d";
            std::error_code error;
            if (!fs::create_directory(HostPath(medium.folder), error))
                throw MediaError("%scannot make a work folder: %s", Where(medium.folder).c_str(), error.message().c_str());
            progress.Show("reading " + medium.image);
            FloppyImage::Extract(medium.image, medium.folder);
        }
        if (options.dirs.size() == 1 && !IsImageName(options.dirs[0]) && !HasName(options.dirs[0], InfoName)) {
            const auto start = std::find_if(media.begin(), media.end(), [](const Medium& m) { return HasName(m.folder, InfoName); });
            if (start == media.end())
                throw MediaError("%sno disk %s holds %s", Where(options.dirs[0]).c_str(), media[0].image.empty() ? "folder" : "image", InfoName);
            std::rotate(media.begin(), start, start + 1);
        }
        for (Medium& medium : media) {
            for (const std::string& name : NamesIn(medium.folder)) {
                const long long number = MarkerNumber(name);
                if (number >= 0 && number <= 2147483647)
                    medium.markers.insert(static_cast<int>(number));
            }
            std::string markers;
            for (int marker : medium.markers)
                markers += (markers.empty() ? "" : ", ") + std::to_string(marker);
            Report("medium " + medium.folder + (markers.empty() ? ": no disk marker" : ": disk " + markers) +
                   (&medium == &media[0] ? " (the update starts here)" : ""));
            if (medium.markers.empty() && &medium != &media[0])
                Warning(Where(medium.folder), "holds no disk marker disk<N>.fix: the engine never asks for it");
        }
    }

    void CheckPrograms()
    {
        for (const char* name : {"Corvell.exe", "Brevant.bin", InfoName})
            if (!HasName(media[0].folder, name))
                Error(Where(media[0].folder), std::string(name) + " is missing: the update starts from this folder and needs it");
    }

    // ---- the info file ----
    bool ParseInfo()
    {
        CopyPath(SourceDir, InsertMedium(media[0].folder).c_str());
        info = std::make_unique<UpdateInfo>();
        std::vector<InfoPiece> pieces;
        try {
            char path[PathSize];
            JoinPath(path, SourceDir, InfoName);
            pieces = ReadPieces(path);
        } catch (const Exception&) {
            // The parser below says what is wrong.
        }
        for (const InfoPiece& piece : pieces)
            if (piece.cut)
                Warning(At(piece.line), "the line is longer than 259 bytes: the engine reads it as two lines");
        try {
            info->Parse(InfoName);
        } catch (const Exception& error) {
            Error(At(FailingLine(pieces)), Cp949ToUtf8(error.message ? error.message : "") + Gloss(error.message));
            parsed = false;
            return false;
        }
        FailingLine(pieces); // fills entryLines
        return true;
    }

    // What the parser's fixed texts mean, for makers who read no Korean.
    static std::string Gloss(const char* message)
    {
        static const std::pair<const char*, const char*> glosses[] = {
            {Messages::InfoFileBad, "a key other than APPNAME, REGISTRY, ZELVANREGISTRY and MODE"},
            {Messages::TooManyFiles, "more than 512 file lines"},
            {Messages::BadDiskNumber, "not DISKS:NAME, or a disk number out of range"},
            {Messages::TooManyDisks, "more than 19 disks in a list"},
            {Messages::BadFileSplit, "a file on two or more disks needs '>' and its install name"},
        };
        for (const auto& gloss : glosses)
            if (message != nullptr && std::strcmp(message, gloss.first) == 0)
                return std::string(" (") + gloss.second + ")";
        return std::string();
    }

    // The info file as the engine's File reads it: pieces of at most 259 bytes.
    static std::vector<InfoPiece> ReadPieces(const char* path)
    {
        std::vector<InfoPiece> pieces;
        File file(path, File::ModeRead);
        char buffer[PathSize];
        int line = 1;
        int count;
        bool continued = false;
        while ((count = file.ReadLine(buffer, PathSize)) != 0) {
            InfoPiece piece;
            piece.text = buffer; // as the parser sees it: up to a zero byte
            piece.line = line;
            const bool ended = buffer[count - 1] == '\n';
            piece.cut = !ended && count == PathSize - 1;
            if (continued)
                piece.cut = false; // said once per line
            if (ended)
                ++line;
            continued = !ended;
            pieces.push_back(piece);
        }
        return pieces;
    }

    // Walks the pieces as the parser does, with the parser's own pieces
    // (FieldSplitter, FileEntry); returns the line of the piece that fails,
    // 0 when none does, and notes the line of every entry.
    int FailingLine(const std::vector<InfoPiece>& pieces)
    {
        entryLines.clear();
        FieldSplitter splitter;
        for (const InfoPiece& piece : pieces) {
            char line[PathSize];
            CopyPath(line, piece.text.c_str());
            StripLineEnd(line);
            if (line[0] == '\0' || line[0] == ';')
                continue;
            if (splitter.Split(line, "=") >= 2) {
                if (!splitter.KeyIs("APPNAME") && !splitter.KeyIs("REGISTRY") && !splitter.KeyIs("ZELVANREGISTRY") && !splitter.KeyIs("MODE"))
                    return piece.line;
                continue;
            }
            if (entryLines.size() == static_cast<std::size_t>(UpdateInfo::MaxEntries))
                return piece.line;
            const bool hasDestination = splitter.Split(line, ">") >= 2;
            try {
                FileEntry entry(splitter.Field(0), hasDestination ? splitter.Field(1) : nullptr);
            } catch (const Exception&) {
                return piece.line;
            }
            entryLines.push_back(piece.line);
        }
        return 0;
    }

    void CheckValues()
    {
        auto text = [](const char* value) { return value ? "'" + Cp949ToUtf8(value) + "'" : std::string("(none)"); };
        Report(std::string("info file ") + infoWhere + ": APPNAME " + text(info->appName) + ", REGISTRY " + text(info->registryName) +
               ", ZELVANREGISTRY " + text(info->zelvanRegistryName) + ", MODE " + (info->modeFlag == 0 ? "NORMAL" : "other") + ", " +
               std::to_string(info->entryCount) + (info->entryCount == 1 ? " entry" : " entries"));
        if (info->registryName == nullptr || info->registryName[0] == '\0')
            Error(At(0), "REGISTRY is missing or empty: the engine finds no installation and reports the application as not set up");
        else if (std::strlen(info->registryName) > 207)
            Error(At(0), "REGISTRY is longer than 207 bytes: its registry key path does not fit, and the engine finds no installation");
        if (info->appName == nullptr)
            Warning(At(0), "APPNAME is missing: the engine shows an empty name in its questions");
        if (info->entryCount == 0)
            Warning(At(0), "the info file names no file: the update only asks and reports");
    }

    // ---- the entries ----
    std::vector<const Medium*> Holders(int disk, int line)
    {
        std::vector<const Medium*> holders;
        for (const Medium& medium : media)
            if (medium.markers.count(disk))
                holders.push_back(&medium);
        if (holders.empty() && missingMarkers.insert(disk).second)
            Error(At(line), "disk " + std::to_string(disk) + " has no marker: no folder of the set holds " + "disk" + std::to_string(disk) +
                                ".fix, so the engine would ask for the disk again and again");
        return holders;
    }

    // Checks that a file lies on every folder that holds the disk's marker,
    // expanding it when its name ends in '_'; its expanded size in size.
    // False when it is missing or broken (the error is reported).
    bool CheckFile(int line, int disk, const std::string& what, std::uint64_t& size, std::uint64_t& packedSize, bool& packed,
                   void (*path)(const FileEntry&, int, char*, const char*), const FileEntry& entry, int part)
    {
        const std::vector<const Medium*> holders = Holders(disk, line);
        bool ok = !holders.empty();
        for (const Medium* holder : holders) {
            const std::string sourceDir = InsertMedium(holder->folder);
            char full[PathSize];
            try {
                path(entry, part, full, sourceDir.c_str());
            } catch (const Exception& error) {
                Error(At(line), Cp949ToUtf8(error.message));
                return false;
            }
            const char* name = NameAfter(full, sourceDir);
            const std::string shown = holder->folder + ": " + Cp949ToUtf8(name);
            const std::string host = MediumNames::Find(holder->folder, name);
            std::error_code error;
            if (host.empty()) {
                Error(At(line), what + " is not on disk " + std::to_string(disk) + " (" + holder->folder + " holds its marker)" +
                                    WhyNotFound(holder->folder, name));
                ok = false;
                continue;
            }
            if (fs::is_directory(HostPath(host), error)) {
                Error(At(line), what + " on disk " + std::to_string(disk) + " is a folder, not a file");
                ok = false;
                continue;
            }
            used.insert(UsedKey(HostPath(host)));
            packedSize = fs::file_size(HostPath(host), error);
            const std::size_t length = std::strlen(full);
            if (length > 0 && full[length - 1] == '_') {
                progress.Show("expanding " + shown);
                std::string message;
                if (!ExpandForVerify(host, size, packed, message)) {
                    Error(At(line), what + " on disk " + std::to_string(disk) + ": " + message);
                    ok = false;
                    continue;
                }
                if (!packed)
                    Warning(At(line), what + " ends in '_' but is not packed: the engine copies it unchanged");
                else if (length - sourceDir.size() + ShortMediumPath >= LzNameLimit)
                    Warning(At(line), what + ": the LZ library opens no name of 128 characters or more; a long folder on the medium would leave too little room");
            } else {
                packed = false;
                size = packedSize;
            }
        }
        return ok;
    }

    // A file as the host names it: names found by MediumNames are the
    // host's own, so two files whose names differ in case stay two.
    static std::string UsedKey(const fs::path& path)
    {
        std::error_code error;
        return Utf8Of(fs::absolute(path, error).lexically_normal());
    }

    // Why a name the info file gives is not found, where the folder says
    // more than that it is missing.
    static std::string WhyNotFound(const std::string& folder, const char* name)
    {
        const std::string utf8 = Cp949ToUtf8(name);
        if (utf8.find("\xEF\xBF\xBD") != std::string::npos)
            return ": the name is not code page 949 text, so no file can have it";
#ifdef _WIN32
        (void)folder;
        return std::string();
#else
        if (IsPrintableAscii(name))
            return std::string();
        // The same name written in code page 949 bytes: a Linux system, Wine
        // and mtools read names as UTF-8 and see another name there.
        std::string rest = name;
        for (auto slash = rest.find('\\'); slash != std::string::npos; slash = rest.find('\\'))
            rest[slash] = '/';
        std::error_code error;
        if (fs::exists(HostPath(folder + "/" + rest), error))
            return ": a file there has the name in code page 949 bytes, which Wine reads as another name; name it in UTF-8";
        return std::string();
#endif
    }

    static void FilePath(const FileEntry& entry, int, char* out, const char* sourceDir)
    {
        char destination[PathSize];
        entry.GetFilePaths(out, destination, sourceDir, InstallDirForPaths);
    }
    static void PartPath(const FileEntry& entry, int part, char* out, const char* sourceDir)
    {
        char temp[PathSize];
        entry.GetPartPaths(part, out, temp, sourceDir, TempDirForPaths);
    }

    static std::string InstalledName(const FileEntry& entry) { return entry.destName[0] != '\0' ? entry.destName : entry.sourceName; }

    // folderWarning: what to say about the folder it goes into, when it is
    // the first of its folder.
    void CheckEntry(const FileEntry& entry, int line, const std::string& folderWarning)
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
            Warning(At(line), Cp949ToUtf8(installed) + " is installed again (also by line " + std::to_string(it->second) + "): the later file wins");
        installLines[installKey] = line;
        if (!folderWarning.empty())
            Warning(At(line), folderWarning);
        for (int i = 0; i < entry.diskCount; ++i)
            diskSequence.push_back({entry.disks[i], line});

        if (entry.diskCount == 1) {
            const std::size_t length = std::strlen(entry.sourceName);
            if (entry.destName[0] == '\0' && length > 0 && entry.sourceName[length - 1] == '_')
                Warning(At(line), "no install name: the expanded file is installed under the packed name " + source);
            std::uint64_t size = 0, onMedium = 0;
            bool packed = false;
            if (CheckFile(line, entry.disks[0], source, size, onMedium, packed, FilePath, entry, 0))
                Report(head + ", " + (packed ? "packed " + Bytes(onMedium) + ", " + Grouped(size) + " expanded" : Bytes(size)));
            return;
        }

        // A split file.
        bool ok = true;
        if (std::strchr(entry.sourceName, '\\') != nullptr) {
            Error(At(line), "the parts of " + source + " would be copied into a folder of the temp folder that nothing makes, so the update "
                            "fails there: a split file's name on the medium must have no folder part");
            ok = false;
        }
        if (entry.destName[0] == '\0') {
            Error(At(line), "the split file " + source + " has an empty install name: joining it would fail");
            ok = false;
        }
        std::uint64_t total = 0;
        std::vector<std::string> partLines;
        for (int part = 1; part <= entry.diskCount; ++part) {
            char medium[PathSize], temp[PathSize];
            std::string partName;
            try {
                entry.GetPartPaths(part, medium, temp, "", TempDirForPaths);
                partName = Cp949ToUtf8(medium + 1); // "" joined with the name: a backslash first
            } catch (const Exception& error) {
                Error(At(line), Cp949ToUtf8(error.message));
                return;
            }
            std::uint64_t size = 0, onMedium = 0;
            bool packed = false;
            const int disk = entry.disks[part - 1];
            if (!CheckFile(line, disk, "part " + std::to_string(part) + " " + partName, size, onMedium, packed, PartPath, entry, part)) {
                ok = false;
                continue;
            }
            total += size;
            partLines.push_back("      part " + std::to_string(part) + ": " + partName + " on disk " + std::to_string(disk) + ", " +
                                (packed ? "packed " + Bytes(onMedium) + ", " + Grouped(size) + " expanded" : Bytes(size)));
        }
        // A part beyond the list suggests a disk missing from it.
        for (const Medium& medium : media) {
            const std::string sourceDir = InsertMedium(medium.folder);
            char next[PathSize], temp[PathSize];
            try {
                entry.GetPartPaths(entry.diskCount + 1, next, temp, sourceDir.c_str(), TempDirForPaths);
            } catch (const Exception&) {
                break;
            }
            if (!MediumNames::Find(medium.folder, NameAfter(next, sourceDir)).empty())
                Warning(At(line), "a part " + std::to_string(entry.diskCount + 1) + " (" + Cp949ToUtf8(NameAfter(next, sourceDir)) + ") lies in " +
                                      medium.folder + ", but the line names only " + std::to_string(entry.diskCount) +
                                      " disks: the joined file would lack it");
        }
        if (total > 0xFFFFFFFFull)
            Warning(At(line), "the joined file is larger than 4 GB");
        if (ok) {
            Report(head + ", " + std::to_string(entry.diskCount) + " parts, " + Bytes(total) + " joined");
            for (const std::string& partLine : partLines)
                Report(partLine);
        }
    }

    // Disks asked for in an order that makes the user put an earlier disk
    // back (harmless in one folder).
    void CheckDiskOrder()
    {
        for (std::size_t i = 1; i < diskSequence.size(); ++i) {
            const int before = diskSequence[i - 1].first, now = diskSequence[i].first;
            if (now >= before)
                continue;
            const auto holderOf = [&](int disk) {
                for (const Medium& medium : media)
                    if (medium.markers.count(disk))
                        return &medium;
                return static_cast<const Medium*>(nullptr);
            };
            if (holderOf(now) != holderOf(before))
                Warning(At(diskSequence[i].second), "needs disk " + std::to_string(now) + " after disk " + std::to_string(before) +
                                                         ": the user must put an earlier disk back");
        }
    }

    // The disks that build noted it planned for, unless the command line
    // gives a size: in the folder given, else beside the disk given.
    void ReadNote()
    {
        checkDiskSize = options.checkDiskSize;
        geometry = options.geometry;
        if (!options.readNote || checkDiskSize)
            return;
        const std::string& first = options.dirs[0];
        std::string folder = first;
        if (options.dirs.size() > 1 || IsImageName(first) || HasName(first, InfoName)) {
            const fs::path parent = HostPath(first).parent_path();
            folder = parent.empty() ? std::string(".") : Utf8Of(parent);
        }
        if (!ReadDiskNote(folder, geometry))
            return;
        checkDiskSize = true;
        Report("disks: " + DescribeGeometry(geometry) + ", as noted in " + folder + "/" + DiskNoteName);
    }

    void CheckDiskSizes()
    {
        if (!checkDiskSize)
            return;
        const DiskFormat* format = FormatOf(geometry);
        for (const Medium& medium : media) {
            if (!medium.image.empty()) {
                std::error_code error;
                const std::uint64_t size = fs::file_size(HostPath(medium.image), error);
                const DiskFormat* imageFormat = FormatWithRawSize(size);
                if (format != nullptr && imageFormat != format)
                    Error(Where(medium.image), "is " + (imageFormat ? std::string("a ") + imageFormat->name + " image" : "no floppy image") + " (" +
                                                   Bytes(size) + "), not a " + format->name + " one");
            }
            if (medium.markers.size() > 1) {
                Report("medium " + medium.folder + " holds several disks: its size is not checked");
                continue;
            }
            const FatDisk disk = MeasureFolder(medium.folder, geometry);
            const std::string usage = Grouped(disk.UsedBytes()) + " of " + Grouped(geometry.Clusters() * geometry.clusterSize) + " bytes, " +
                                      std::to_string(disk.RootEntriesUsed()) + " of " + std::to_string(geometry.rootEntries) + " root entries";
            if (!disk.WithinLimits())
                Error(Where(medium.folder), "does not fit the disk: " + usage);
            else
                Report("medium " + medium.folder + ": " + usage);
        }
    }

    void ReportUnused()
    {
        for (const Medium& medium : media) {
            std::error_code error;
            const fs::path root = HostPath(medium.folder);
            for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
                if (!it->is_regular_file(error))
                    continue;
                const std::string name = Utf8Of(it->path().lexically_relative(root));
                const std::string upper = UpperAscii(name);
                if (MarkerNumber(name) >= 0 || (&medium == &media[0] && (upper == "CORVELL.EXE" || upper == "BREVANT.BIN" || upper == "CORVELL.FIX")))
                    continue;
                if (used.count(UsedKey(it->path())) == 0)
                    Report("note: " + medium.folder + "/" + MediumNames::Shown(name) + " is not used by the update");
            }
        }
    }

    void Summary()
    {
        std::string counts = std::to_string(result.errors) + (result.errors == 1 ? " error, " : " errors, ") + std::to_string(result.warnings) +
                             (result.warnings == 1 ? " warning" : " warnings");
        if (result.errors == 0)
            Report("the set would apply (" + counts + ")");
        else
            problems << "the set would not apply (" << counts << ")\n";
    }

    const VerifyOptions& options;
    std::ostream& out;
    std::ostream& problems;
    Progress progress;
    VerifyResult result;
    bool checkDiskSize = false;
    DiskGeometry geometry;
    std::unique_ptr<ScratchFolder> scratch; // where images are read into; goes after media's last use
    std::vector<Medium> media;
    std::string infoWhere;
    std::unique_ptr<UpdateInfo> info;
    bool parsed = true;
    std::vector<int> entryLines;
    std::set<int> missingMarkers;
    std::map<std::string, int> installLines;
    std::vector<std::pair<int, int>> diskSequence; // disk, line
    std::set<std::string> used;                     // the files the entries use (UsedKey)
};

const char* const VerifyUsage =
    "usage: update-media verify [--disk FORMAT | --disk-size BYTES | --any-size] [--root-entries N] DIR...\n"
    "\n"
    "Walks a set of update media as the engine would, installing nothing: the\n"
    "info file parses (with the engine's own parser), every disk it names has\n"
    "its marker, every file and part lies on the disk whose marker it is with,\n"
    "packed files and parts expand completely (their data ends exactly at the\n"
    "length in their header), and the parts of a split file add up. Warns about\n"
    "what depends on the user's installation (a folder it must already have).\n"
    "\n"
    "DIR: several folders (or floppy images) are one disk each, the first the\n"
    "one the update starts from; one folder is either a one-folder set (it holds\n"
    "Corvell.fix), or the parent of disk1, disk2, ... folders or of disk1.img,\n"
    "disk2.img, ... images (as build makes them). Images are read with mtools.\n"
    "\n"
    "Each disk is checked to fit the disks that build planned for, as noted in\n"
    "disk-format.txt beside the disks, or those given here:\n"
    "  --disk FORMAT       1.44M, 1.2M, 720K or 2.88M\n"
    "  --disk-size BYTES   a disk of one's own with a data area of BYTES (the room\n"
    "                      for files and folders, 512-byte clusters; 1457664 on\n"
    "                      a 1.44 MB floppy), counted as FAT counts\n"
    "  --root-entries N    entries the root folder holds, the volume label's\n"
    "                      included (default: the format's; 224 with --disk-size)\n"
    "  --any-size          check no disk size, whatever build noted\n"
    "\n"
    "Exit status: 0 when the set would apply (warnings allowed), 1 when it\n"
    "would not, 2 on a usage error.\n";

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "update-media verify: %s\nusage: update-media verify [--disk FORMAT | --disk-size BYTES | --any-size] [--root-entries N] DIR...\n",
                 problem.c_str());
    return 2;
}

bool ParseNumber(const std::string& text, std::uint64_t& value)
{
    if (text.empty() || text.size() > 12 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stoull(text);
    return true;
}

} // namespace

VerifyResult VerifyMedia(const VerifyOptions& options, std::ostream& out, std::ostream& problems)
{
    return Verifier(options, out, problems).Run();
}

int RunVerify(const std::vector<std::string>& args)
{
    VerifyOptions options;
    options.readNote = true;
    bool anySize = false, formatGiven = false, rootEntriesGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(VerifyUsage, stdout);
            return 0;
        }
        if (arg == "--any-size") {
            anySize = true;
            options.readNote = false;
        } else if (arg == "--disk") {
            if (i + 1 == args.size())
                return Usage("--disk needs a value");
            const DiskFormat* format = FindDiskFormat(args[++i]);
            if (format == nullptr)
                return Usage("--disk takes " + DiskFormatNames() + ", not '" + args[i] + "'");
            if (options.checkDiskSize)
                return Usage("give --disk or --disk-size, not both");
            const int rootEntries = options.geometry.rootEntries;
            options.geometry = format->geometry;
            if (rootEntriesGiven)
                options.geometry.rootEntries = rootEntries;
            options.checkDiskSize = true;
            formatGiven = true;
        } else if (arg == "--disk-size" || arg == "--root-entries") {
            std::uint64_t number = 0;
            if (i + 1 == args.size())
                return Usage(arg + " needs a value");
            if (!ParseNumber(args[++i], number))
                return Usage(arg + " takes a number, not '" + args[i] + "'");
            if (arg == "--disk-size") {
                if (number < 4 * ClusterSize)
                    return Usage("--disk-size is less than 2048 bytes");
                if (const DiskFormat* format = FormatWithRawSize(number))
                    return Usage("--disk-size is the data area, and " + std::to_string(number) + " is the raw size of a " + format->name +
                                 " floppy, whose data area is " + std::to_string(format->geometry.bytes) + " bytes: give --disk " + format->name);
                if (formatGiven)
                    return Usage("give --disk or --disk-size, not both");
                options.geometry.bytes = number;
                options.geometry.clusterSize = ClusterSize;
                options.checkDiskSize = true;
            } else {
                if (number < 4 || number > 65536)
                    return Usage("--root-entries must be 4 to 65536");
                options.geometry.rootEntries = static_cast<int>(number);
                rootEntriesGiven = true;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage("unknown option " + arg);
        } else {
            options.dirs.push_back(arg);
        }
    }
    if (options.dirs.empty())
        return Usage("give the folder(s) of the media");
    if (anySize && options.checkDiskSize)
        return Usage("--any-size checks no size: it does not go with --disk or --disk-size");
    try {
        const VerifyResult result = VerifyMedia(options, std::cout, std::cerr);
        return result.errors == 0 ? 0 : 1;
    } catch (const MediaError& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "update-media verify: %s\n", error.message);
        return 1;
    }
}

static const CommandRegistration registration{"verify", RunVerify, "walk update media as the engine would; exit 0 when they apply"};
