// update-media check: reads a medium's info file with the engine's own parser
// and shows what the engine would make of it, paths included.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "engine/info/EntryCursor.h"
#include "engine/info/UpdateInfo.h"
#include "engine/io/Exception.h"
#include "engine/shell/Globals.h"
#include "tools/update-media/commands/Commands.h"
#include "tools/update-media/base/Cp949.h"
#include "tools/update-media/image/FloppyImage.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/set/MediumNames.h"
#include "tools/update-media/base/ScratchFolder.h"

#include <filesystem>
#include <map>
#include <memory>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include "standin/control.h"
#endif

namespace {

const char InfoFileName[] = "Corvell.fix";

const char Usage[] =
    "usage: update-media check [--json] [--source-dir S] [--install-dir I] [--temp-dir T] DIR\n"
    "\n"
    "Reads the info file \"Corvell.fix\" in DIR with the engine's own parser and\n"
    "prints its values and every entry, with the paths that the update builds\n"
    "for it from the medium's directory S (default A:), the install directory I\n"
    "(default C:\\App) and the temp directory T (default C:\\TEMP\\).\n"
    "DIR is the folder of disk 1, a set's folder as build makes it (disk1,\n"
    "disk2, ... folders, or disk1.img, ... images: the disk with the info file\n"
    "is read), or a floppy image (read with mtools).\n"
    "Texts are printed in UTF-8; bytes that are not code page 949 show as U+FFFD.\n"
    "\n"
    "  --json   print one JSON object; {\"error\": message} when the file or a\n"
    "           path is not right\n"
    "\n"
    "Exit status: 0 when the file is right, 1 when it is not, 2 on a usage error.\n";

struct Options {
    bool json = false;
    std::string sourceDir = "A:";
    std::string installDir = "C:\\App";
    std::string tempDir = "C:\\TEMP\\";
    std::string directory;
};

int UsageError(const std::string& problem)
{
    std::fprintf(stderr, "update-media check: %s\n\n%s", problem.c_str(), Usage);
    return 2;
}

// A JSON string in double quotes; the text is UTF-8 already.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string Text(const char* cp949) { return Cp949ToUtf8(cp949); }
std::string JsonText(const char* cp949) { return cp949 ? Quoted(Text(cp949)) : std::string("null"); }
std::string PlainText(const char* cp949) { return cp949 ? Text(cp949) : std::string("(none)"); }

// What the engine would do with one entry, built with the entry's own path
// operations. Raises ExceptPathTooLong when a path does not fit.
void DescribeEntry(const FileEntry& entry, int index, const Options& options, std::string& json, std::string& plain)
{
    const char* s = options.sourceDir.c_str();
    const char* i = options.installDir.c_str();
    const char* t = options.tempDir.c_str();
    std::string disks, diskList;
    for (int d = 0; d < entry.diskCount; ++d) {
        disks += (d ? ", " : "") + std::to_string(entry.disks[d]);
        diskList += (d ? "+" : "") + std::to_string(entry.disks[d]);
    }
    json += "{\"disks\": [" + disks + "], \"sourceName\": " + JsonText(entry.sourceName) +
            ", \"destName\": " + JsonText(entry.destName);
    plain += "entry " + std::to_string(index) + (entry.diskCount > 1 ? ": disks " : ": disk ") + diskList + "\n";
    plain += "  source   " + Text(entry.sourceName) + "\n";
    plain += "  dest     " + (entry.destName[0] ? Text(entry.destName) : std::string("(none)")) + "\n";
    char first[PathSize], second[PathSize];
    if (entry.diskCount == 1) {
        entry.GetFilePaths(first, second, s, i);
        json += ", \"sourcePath\": " + JsonText(first) + ", \"destPath\": " + JsonText(second) + "}";
        plain += "  copy     " + Text(first) + "\n        -> " + Text(second) + "\n";
        return;
    }
    json += ", \"parts\": [";
    for (int part = 1; part <= entry.diskCount; ++part) {
        entry.GetPartPaths(part, first, second, s, t);
        json += (part > 1 ? ", " : "") + std::string("{\"mediumPath\": ") + JsonText(first) +
                ", \"tempPath\": " + JsonText(second) + "}";
        plain += "  part " + std::to_string(part) + "   " + Text(first) + "\n        -> " + Text(second) + "\n";
    }
    entry.GetJoinedPath(first, i);
    json += "], \"joinedPath\": " + JsonText(first) + "}";
    plain += "  joined   " + Text(first) + "\n";
}

// Parses the info file and describes it. Raises the engine's errors.
void Describe(const Options& options, std::string& json, std::string& plain)
{
    UpdateInfo info;
    info.Parse(InfoFileName);
    json = "{\"appName\": " + JsonText(info.appName) + ", \"registryName\": " + JsonText(info.registryName) +
           ", \"zelvanRegistryName\": " + JsonText(info.zelvanRegistryName) +
           ", \"modeFlag\": " + std::to_string(info.modeFlag) + ", \"entries\": [";
    plain = "APPNAME         " + PlainText(info.appName) + "\n" +
            "REGISTRY        " + PlainText(info.registryName) + "\n" +
            "ZELVANREGISTRY  " + PlainText(info.zelvanRegistryName) + "\n" +
            "MODE            " + (info.modeFlag == 0 ? "0 (NORMAL or absent)" : "1 (not NORMAL)") + "\n" +
            "entries         " + std::to_string(info.entryCount) + "\n";
    EntryCursor cursor(info);
    int index = 0;
    while (const FileEntry* entry = cursor.Next()) {
        if (index > 0)
            json += ", ";
        plain += "\n";
        DescribeEntry(*entry, index++, options, json, plain);
    }
    json += "]}\n";
}

bool HoldsInfoFile(const std::string& folder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(HostPath(folder), error), end; !error && it != end; it.increment(error))
        if (MediumNames::Same(Utf8Of(it->path().filename()), InfoFileName))
            return true;
    return false;
}

bool IsImage(const std::string& path)
{
    std::error_code error;
    return path.size() > 4 && UpperAscii(path.substr(path.size() - 4)) == ".IMG" && std::filesystem::is_regular_file(HostPath(path), error);
}

// The disk number of "disk12" (any case), else -1.
long long DiskNumber(const std::string& name)
{
    const std::string upper = UpperAscii(name);
    if (upper.size() < 5 || upper.size() > 14 || upper.compare(0, 4, "DISK") != 0 ||
        upper.find_first_not_of("0123456789", 4) != std::string::npos)
        return -1;
    return std::stoll(upper.substr(4));
}

// The folder that holds the info file, for what verify also takes: the
// folder of disk 1, a set's folder with disk1, disk2, ... folders or
// disk1.img, ... images, or an image; images are copied into scratch.
// Raises MediaError saying what it looked for.
std::string StartingDisk(const std::string& dir, std::unique_ptr<ScratchFolder>& scratch)
{
    auto fromImage = [&](const std::string& image) {
        scratch = std::make_unique<ScratchFolder>();
        FloppyImage::Extract(image, scratch->Path());
        return scratch->Path();
    };
    if (IsImage(dir)) {
        const std::string folder = fromImage(dir);
        if (!HoldsInfoFile(folder))
            throw MediaError("%sholds no %s: give the image of the disk the update starts from", Where(dir).c_str(), InfoFileName);
        return folder;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(HostPath(dir), error))
        throw MediaError("%sno such folder", Where(dir).c_str());
    if (HoldsInfoFile(dir))
        return dir;
    std::map<long long, std::string> folders, images;
    for (std::filesystem::directory_iterator it(HostPath(dir), error), end; !error && it != end; it.increment(error)) {
        const std::string name = Utf8Of(it->path().filename());
        const std::string path = dir + "/" + name;
        if (DiskNumber(name) >= 0 && it->is_directory(error))
            folders[DiskNumber(name)] = path;
        else if (name.size() > 4 && DiskNumber(name.substr(0, name.size() - 4)) >= 0 && IsImage(path))
            images[DiskNumber(name.substr(0, name.size() - 4))] = path;
    }
    for (const auto& folder : folders)
        if (HoldsInfoFile(folder.second))
            return folder.second;
    for (const auto& image : folders.empty() ? images : std::map<long long, std::string>{}) {
        const std::string folder = fromImage(image.second);
        if (HoldsInfoFile(folder))
            return folder;
    }
    throw MediaError("%sholds no %s: give the folder of disk 1, a folder with disk1, disk2, ... folders or disk1.img, disk2.img, ... images "
                     "(as update-media build makes them), or an image",
                     Where(dir).c_str(), InfoFileName);
}

// Points the engine's SourceDir at the directory to check.
void SetSourceDir(const Options& options)
{
#ifdef _WIN32
    CopyPath(SourceDir, options.directory.c_str());
#else
    // The engine reads Windows paths: map the folder as a drive. When S is a
    // bare drive, that drive is used, so messages name the file as the
    // engine would on the medium.
    char letter = 'M';
    const std::string& s = options.sourceDir;
    if ((s.size() == 2 || (s.size() == 3 && s[2] == '\\')) && s[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(s[0])))
        letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    std::error_code ignored;
    standin::MapDrive(letter, std::filesystem::absolute(options.directory, ignored).string());
    const char drive[] = {letter, ':', '\0'};
    CopyPath(SourceDir, drive);
#endif
}

int RunCheck(const std::vector<std::string>& args)
{
    Options options;
    bool haveDirectory = false;
    bool optionsEnded = false;
    for (std::size_t at = 0; at < args.size(); ++at) {
        const std::string& arg = args[at];
        if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (!optionsEnded && arg == "--json") {
            options.json = true;
        } else if (!optionsEnded && (arg == "--source-dir" || arg == "--install-dir" || arg == "--temp-dir")) {
            if (at + 1 >= args.size())
                return UsageError(arg + " needs a value");
            std::string& value = arg == "--source-dir" ? options.sourceDir
                                 : arg == "--install-dir" ? options.installDir : options.tempDir;
            if (!Utf8ToCp949(args[++at], value))
                return UsageError(arg + ": the text cannot be written in code page 949");
        } else if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return UsageError("unknown option " + arg);
        } else if (haveDirectory) {
            return UsageError("only one DIR can be checked");
        } else {
            options.directory = arg;
            haveDirectory = true;
        }
    }
    if (!haveDirectory)
        return UsageError("DIR is missing");

#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::string json, plain;
    std::unique_ptr<ScratchFolder> scratch;
    try {
        options.directory = StartingDisk(options.directory, scratch);
    } catch (const MediaError& error) {
        if (options.json)
            std::printf("{\"error\": %s}\n", Quoted(error.message).c_str());
        else
            std::fprintf(stderr, "update-media check: %s\n", error.message);
        return 1;
    }
    try {
        SetSourceDir(options);
        Describe(options, json, plain);
    } catch (const Exception& error) {
        const std::string message = Text(error.message ? error.message : "");
        if (options.json)
            std::printf("{\"error\": %s}\n", Quoted(message).c_str());
        else
            std::fprintf(stderr, "update-media check: %s\n", message.c_str());
        return 1;
    }
    std::fputs(options.json ? json.c_str() : plain.c_str(), stdout);
    return 0;
}

const CommandRegistration registration{"check", RunCheck, "parse a medium's info file and show its entries and paths"};

} // namespace
