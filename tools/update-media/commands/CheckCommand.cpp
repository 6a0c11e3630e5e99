// update-media check: reads a medium's info file with the engine's own parser
// and shows what the engine would make of it, paths included.
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "engine/info/EntryCursor.h"
#include "engine/info/UpdateInfo.h"
#include "engine/io/Exception.h"
#include "engine/shell/Globals.h"
#include "tools/update-media/base/Cp949.h"
#include "tools/update-media/base/HostInput.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/Progress.h"
#include "tools/update-media/base/TempFolderError.h"
#include "tools/update-media/commands/Commands.h"
#include "tools/update-media/commands/JsonString.h"
#include "tools/update-media/set/MediaSet.h"
#include "tools/update-media/set/MediumDrive.h"
#include "tools/update-media/set/MediumNames.h"
#include "tools/update-media/verify/InfoFileLines.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// Turns a medium's info file into a listing in two stages. RunCheck first lets MediaSet and
// StartingDisk settle which folder holds the file; then SetSourceDir points the engine's global
// SourceDir there, and Describe parses the file and builds the paths. SourceDir has to be set
// before the parse, and ReportError reads the file through it again to find the line at fault. The
// JSON and the plain text grow side by side in two strings, and one of them is printed once
// everything has succeeded, so a failure leaves no half listing on standard output.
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
    "           path is not right, with \"line\" when a line of the file is\n"
    "           at fault, and \"refusedNames\" listing every line whose name\n"
    "           the engine refuses (its first ends the engine's reading)\n"
    "\n"
    "Exit status: 0 when the file is right, 1 when it is not, 2 on a usage error.\n";

// The three path options hold code page 949 text once parsed, as the entry's path operations take
// them, and serve to build the printed paths. The file itself is read from directory, which starts
// as the DIR typed and later becomes the folder of the starting disk.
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

std::string Text(const char* cp949) { return Cp949ToUtf8(cp949); }
// A null pointer becomes a bare JSON null, so a value that is absent stays distinct from one that
// is an empty string.
std::string JsonText(const char* cp949) { return cp949 ? JsonString::Quoted(Text(cp949)) : std::string("null"); }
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
        // The same disks are joined twice: disks 1, 2 and 3 give "1, 2, 3" for the JSON array and
        // "1+2+3" for the plain text.
        disks += (d ? ", " : "") + std::to_string(entry.disks[d]);
        diskList += (d ? "+" : "") + std::to_string(entry.disks[d]);
    }
    json += "{\"disks\": [" + disks + "], \"sourceName\": " + JsonText(entry.sourceName) +
            ", \"destName\": " + JsonText(entry.destName);
    plain += "entry " + std::to_string(index) + (entry.diskCount > 1 ? ": disks " : ": disk ") + diskList + "\n";
    plain += "  source   " + Text(entry.sourceName) + "\n";
    // An entry without a destination name has an empty string here, not a null pointer, so the
    // first character is tested. The JSON shows "" for it where the plain text shows (none).
    plain += "  dest     " + (entry.destName[0] ? Text(entry.destName) : std::string("(none)")) + "\n";
    // Both buffers are reused for every pair of paths, so each result must be appended to the
    // texts before the next path call overwrites it.
    char first[PathSize], second[PathSize];
    // A file on a single disk is copied straight from the medium to its destination. One spread
    // over several disks goes part by part into the temp directory and is then joined, which is
    // why it has a pair of paths per part and one joined path.
    if (entry.diskCount == 1) {
        entry.GetFilePaths(first, second, s, i);
        json += ", \"sourcePath\": " + JsonText(first) + ", \"destPath\": " + JsonText(second) + "}";
        plain += "  copy     " + Text(first) + "\n        -> " + Text(second) + "\n";
        return;
    }
    json += ", \"parts\": [";
    // Parts count from 1, unlike the index into entry.disks above, so the loop runs up to and
    // including diskCount.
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
    // Assigned rather than appended, so both texts start afresh here; DescribeEntry only appends
    // to them. If it raises, they stay unfinished and the caller must not print them.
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
        // The index is passed before it is raised, so the first entry is shown as entry 0.
        DescribeEntry(*entry, index++, options, json, plain);
    }
    json += "]}\n";
}

// The folder of the medium the update starts from, for what verify also
// takes: the folder of disk 1, a set's folder, or an image (read into the
// set's work folder). Raises MediaError saying what it looked for.
std::string StartingDisk(const MediaSet& set, const std::string& dir)
{
    const Medium& start = set.Start();
    const std::string info = MediumNames::Find(start.folder, InfoFileName);
    // The message names the path the user typed, not start.folder, which for an image is a work
    // folder the user has never seen.
    if (info.empty())
        throw MediaError("%sholds no %s: give the image of the disk the update starts from", Where(dir).c_str(), InfoFileName);
    // The engine's own reading of it would wait for good on a FIFO.
    if (IsSpecialFile(info))
        throw MediaError("%s%s", Where(info).c_str(), NotRegularFile(info).c_str());
    return start.folder;
}

// Points the engine's SourceDir at the directory to check. Natively, when S
// is a bare drive, that drive is used, so messages name the file as the
// engine would on the medium.
void SetSourceDir(const Options& options)
{
    // The letter used unless S is a bare drive. "b:" and "b:\" both give B, while "b:\disk" is
    // longer than a drive and keeps M.
    char letter = 'M';
    const std::string& s = options.sourceDir;
    // The cast matters because S may hold code page 949 bytes above 127: as a negative char they
    // would be outside what isalpha accepts.
    if ((s.size() == 2 || (s.size() == 3 && s[2] == '\\')) && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0])))
        letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    CopyPath(SourceDir, MediumDrive::Insert(options.directory, letter).c_str());
}

// Set by the catch clause that met the error. File looks up the failing line, RefusedName also
// lists every refused name, and Path looks up no line.
enum class ErrorOf { File, RefusedName, Path };

// The engine's error, with the line of the info file at fault; every line
// whose name the engine refuses, when that is what ended the parse.
void ReportError(const Options& options, const Exception& error, ErrorOf kind)
{
    const std::string message = Text(error.message ? error.message : "");
    const InfoFileLines lines(SourceDir, InfoFileName);
    // 0 stands for no line, and both forms of output then leave the line out. A path that is too
    // long depends on the directories given as well as on the entry.
    const int line = kind == ErrorOf::Path ? 0 : lines.FailingLine();
    const std::string where = Where(options.directory + "/" + InfoFileName, line);
    // False for another kind of error even if the file also holds refused names, since those did
    // not end the parse; the single message is then reported.
    const bool names = kind == ErrorOf::RefusedName && !lines.RefusedNames().empty();
    if (options.json) {
        std::string refused;
        for (const InfoFileLines::RefusedName& name : lines.RefusedNames())
            refused += (refused.empty() ? "" : ", ") + std::string("{\"line\": ") + std::to_string(name.line) +
                       ", \"name\": " + JsonText(name.name.c_str()) + ", \"medium\": " + (name.medium ? "true" : "false") +
                       ", \"error\": " + JsonText(name.message.c_str()) + ", \"why\": " + JsonString::Quoted(name.Why()) + "}";
        // The strings built inside the arguments live until printf returns, so their c_str()
        // pointers hold for the call. With a line the result has the form {"error": "...", "line":
        // 7}.
        std::printf("{\"error\": %s%s%s}\n", JsonString::Quoted(message).c_str(),
                    line > 0 ? (", \"line\": " + std::to_string(line)).c_str() : "",
                    names ? (", \"refusedNames\": [" + refused + "]").c_str() : "");
        return;
    }
    if (!names) {
        std::fprintf(stderr, "update-media check: %s%s\n", line > 0 ? where.c_str() : "", message.c_str());
        return;
    }
    // One output line per refused name, each with its own message, so the engine's single message
    // is not printed as well.
    for (const InfoFileLines::RefusedName& name : lines.RefusedNames())
        std::fprintf(stderr, "update-media check: %s%s (%s)\n", Where(options.directory + "/" + InfoFileName, name.line).c_str(),
                     Text(name.message.c_str()).c_str(), name.Why().c_str());
}

int RunCheck(const std::vector<std::string>& args)
{
    Options options;
    bool haveDirectory = false;
    bool optionsEnded = false;
    for (std::size_t at = 0; at < args.size(); ++at) {
        const std::string& arg = args[at];
        // Arguments are handled in order, so help counts from where it stands: an unknown option
        // before it is still a usage error.
        if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (!optionsEnded && arg == "--json") {
            options.json = true;
        } else if (!optionsEnded && (arg == "--source-dir" || arg == "--install-dir" || arg == "--temp-dir")) {
            if (at + 1 >= args.size())
                return UsageError(arg + " needs a value");
            // The condition above admits just these three options, so the last branch can only be
            // --temp-dir. Writing through the reference means a repeated option keeps its last
            // value.
            std::string& value = arg == "--source-dir" ? options.sourceDir
                                 : arg == "--install-dir" ? options.installDir : options.tempDir;
            if (!Utf8ToCp949(args[++at], value))
                return UsageError(arg + ": the text cannot be written in code page 949");
        } else if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // A lone "-" has size 1 and falls through to be taken as DIR; after "--", so does a
            // name that starts with '-'.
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
    // Keeps Windows from turning each "\n" into "\r\n" in the output.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::string json, plain;
    Progress progress;
    // Declared outside the try because the engine reads from the set's folder in the second stage,
    // and for an image that is the set's work folder.
    std::unique_ptr<MediaSet> set;
    try {
        set = std::make_unique<MediaSet>(std::vector<std::string>{options.directory}, progress);
        // From here on directory is the starting disk's folder, so later messages name the info
        // file inside it.
        options.directory = StartingDisk(*set, options.directory);
    } catch (const TempFolderError& error) {
        // Trouble with the temp folder says nothing about the medium, so it ends with status 2
        // where a fault of the medium gives 1. With --json the error still goes to standard output
        // as an object.
        const std::string message = std::string("could not check: ") + error.message;
        if (options.json)
            std::printf("{\"error\": %s}\n", JsonString::Quoted(message).c_str());
        else
            std::fprintf(stderr, "update-media check: %s\n", message.c_str());
        return 2;
    } catch (const MediaError& error) {
        if (options.json)
            std::printf("{\"error\": %s}\n", JsonString::Quoted(error.message).c_str());
        else
            std::fprintf(stderr, "update-media check: %s\n", error.message);
        return 1;
    }
    try {
        // The two specific exceptions are caught ahead of their base Exception; the other way
        // round, the base clause would take them and the kind of error would be lost.
        SetSourceDir(options);
        Describe(options, json, plain);
    } catch (const FileEntry::ExceptName& error) {
        ReportError(options, error, ErrorOf::RefusedName);
        return 1;
    } catch (const ExceptPathTooLong& error) {
        ReportError(options, error, ErrorOf::Path);
        return 1;
    } catch (const Exception& error) {
        ReportError(options, error, ErrorOf::File);
        return 1;
    }
    // Reached only when every entry's paths fit: if the fifth entry fails, the first four are not
    // printed either.
    std::fputs(options.json ? json.c_str() : plain.c_str(), stdout);
    return 0;
}

// RunCheck is local to this file, so this object's constructor is the one way the command becomes
// known to the rest of the tool.
const CommandRegistration registration{"check", RunCheck, "parse a medium's info file and show its entries and paths"};

} // namespace
