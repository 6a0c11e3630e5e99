// update-media disks SET FOLDER: lays a set out as one folder a disk, with
// the files' times, as the engine would find each disk in the drive.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/Progress.h"
#include "tools/update-media/commands/Commands.h"
#include "tools/update-media/commands/JsonString.h"
#include "tools/update-media/format/DiskFormat.h"
#include "tools/update-media/image/TimeZone.h"
#include "tools/update-media/set/DiskFolders.h"
#include "tools/update-media/set/MediaSet.h"

namespace {

// Copies a set into one folder for each disk and reports where each came from, as text or as JSON.
// The users' time zone is read first from the set's note, because MediaSet needs it to turn the
// local times in images into real ones. DiskFolders then does the copying as it is constructed,
// and the rest only prints what it holds. A MediaError at any of these steps ends the command with
// status 1.
const char Usage[] =
    "usage: update-media disks [--json] SET FOLDER\n"
    "\n"
    "Copies each disk of a set into a folder of its own, with the files' times,\n"
    "as the engine would find it in the drive: FOLDER/1, FOLDER/2, ... the medium\n"
    "that holds the marker disk1.fix, disk2.fix, ..., and FOLDER/start the one\n"
    "the update starts from (it holds Corvell.fix). try lays a set out so.\n"
    "SET is what verify takes as one DIR: the folder of disk 1, a set's folder\n"
    "(disk1, disk2, ... folders or disk1.img, disk2.img, ... images, as build\n"
    "makes them), a one-folder set (its folder then holds every disk), or an\n"
    "image. Images are read with mtools, their times as local times of the\n"
    "users' time zone noted in the set's disk-format.txt (Asia/Seoul when it\n"
    "notes none). FOLDER must be new or empty.\n"
    "\n"
    "  --json   print one JSON object: {\"start\": FOLDER/start, \"disks\": {\"1\":\n"
    "           FOLDER/1, ...}, \"timeZone\": the users' zone, \"tz\": its value of\n"
    "           TZ}; {\"error\": message} when the set cannot be read\n"
    "\n"
    "Exit status: 0 when the disks were copied, 1 when not, 2 on a usage error.\n";

// Unlike the errors of the copying, a usage error is plain text even with --json.
int UsageError(const std::string& problem)
{
    std::fprintf(stderr, "update-media disks: %s\n\n%s", problem.c_str(), Usage);
    return 2;
}

// The users' zone, as the set's note gives it.
TimeZone UsersZone(const std::vector<std::string>& dirs)
{
    // ReadDiskNote also gives the geometry of the disks, which is of no use for copying, so it
    // goes into a variable that is dropped.
    DiskGeometry ignored;
    // Holds the default beforehand, which stays in force when the note names no zone.
    std::string zone = TimeZone::UsersDefault;
    ReadDiskNote(MediaSet::NoteFolder(dirs), ignored, &zone);
    return TimeZone(zone);
}

// Returns 0 when the disks were copied or help was shown, 1 on a MediaError and 2 on a usage
// error.
int RunDisks(const std::vector<std::string>& args)
{
    bool json = false;
    std::vector<std::string> positional;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == "--json")
            json = true;
        else if (arg.size() > 1 && arg[0] == '-')
            return UsageError("unknown option " + arg);
        else
            positional.push_back(arg);
    }
    if (positional.size() != 2)
        return UsageError("give a SET and a FOLDER");
    const std::vector<std::string> dirs{positional[0]};
    try {
        const TimeZone zone = UsersZone(dirs);
        Progress progress;
        // The order of these objects matters: the set is read with the zone, and the folders are
        // filled from the set.
        const MediaSet set(dirs, progress, zone);
        const DiskFolders folders(set, positional[1]);
        if (json) {
            std::string disks;
            // Joins the disks into the members of a JSON object. The first gets just its opening
            // quote, later ones a comma too, as in "1": "out/1", "2": "out/2"; the numbers are
            // quoted because JSON keys must be strings.
            for (const auto& [disk, folder] : folders.Disks())
                disks += (disks.empty() ? "\"" : ", \"") + std::to_string(disk) + "\": " + JsonString::Quoted(folder);
            // Both the zone's name and its TZ value are given, so a script can set TZ for programs
            // that are to see the users' local times.
            std::printf("{\"start\": %s, \"disks\": {%s}, \"timeZone\": %s, \"tz\": %s}\n", JsonString::Quoted(folders.Start()).c_str(),
                        disks.c_str(), JsonString::Quoted(zone.Name()).c_str(), JsonString::Quoted(zone.TzValue()).c_str());
            return 0;
        }
        // From is looked up by the folder's path, not the disk number. It must have an entry for
        // each folder in Disks and for Start, as at() raises out_of_range otherwise, which the
        // handler below does not catch.
        for (const auto& [disk, folder] : folders.Disks())
            std::printf("disk %d: %s (from %s)\n", disk, folder.c_str(), folders.From().at(folder).c_str());
        std::printf("start: %s (from %s)\n", folders.Start().c_str(), folders.From().at(folders.Start()).c_str());
        std::printf("the users' time zone: %s\n", zone.Name().c_str());
        return 0;
    } catch (const MediaError& error) {
        // With --json the error object goes to standard output in place of the result; the status
        // is 1 in both forms.
        if (json)
            std::printf("{\"error\": %s}\n", JsonString::Quoted(error.message).c_str());
        else
            std::fprintf(stderr, "update-media disks: %s\n", error.message);
        return 1;
    }
}

// Registers disks in the shared list, with the summary shown for it.
const CommandRegistration registration{"disks", RunDisks, "copy each disk of a set into a folder of its own, with its times"};

} // namespace
