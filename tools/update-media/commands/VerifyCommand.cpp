// update-media verify DIR...: walks a set of update media as the engine
// would and says whether the update would apply.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/TempFolderError.h"
#include "tools/update-media/commands/Commands.h"
#include "tools/update-media/format/DiskFormat.h"
#include "tools/update-media/verify/Verify.h"

namespace {

// Printed whole by --help on standard output. Its first line is repeated in Usage below, so an
// option added to one belongs in the other too.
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

// Returns the exit status for a usage error, so that the option loop can report a problem and
// leave in one statement.
int Usage(const std::string& problem)
{
    std::fprintf(stderr, "update-media verify: %s\nusage: update-media verify [--disk FORMAT | --disk-size BYTES | --any-size] [--root-entries N] DIR...\n",
                 problem.c_str());
    return 2;
}

// Takes decimal digits alone: a sign or a leading blank, which std::stoull would accept, is
// refused. At most 12 digits pass, so the largest value is 999999999999 and std::stoull can
// neither overflow nor throw. On false, value is left as it was.
bool ParseNumber(const std::string& text, std::uint64_t& value)
{
    if (text.empty() || text.size() > 12 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stoull(text);
    return true;
}

// Reads the arguments in one pass and stops at the first that is wrong. What must hold whatever
// the order of the options is checked after the pass, and no disk is looked at before all of that
// has succeeded.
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
            // This check must come before the ++i below, which steps onto the value so that the
            // loop does not take it for a DIR.
            if (i + 1 == args.size())
                return Usage("--disk needs a value");
            const DiskFormat* format = FindDiskFormat(args[++i]);
            if (format == nullptr)
                return Usage("--disk takes " + DiskFormatNames() + ", not '" + args[i] + "'");
            // Both --disk and --disk-size set checkDiskSize, so a second --disk is stopped here as
            // well.
            if (options.checkDiskSize)
                return Usage("give --disk or --disk-size, not both");
            // The format replaces the whole geometry, so a count from an earlier --root-entries is
            // put back afterwards: "--root-entries 64 --disk 1.44M" keeps 64, just as the reverse
            // order does.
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
                // Catches the size of the whole floppy given for its data area: 1474560 is the raw
                // size of a 1.44 MB floppy, which has only 1457664 bytes for files and folders.
                // Planning with the larger number would accept a set that does not fit.
                if (const DiskFormat* format = FormatWithRawSize(number))
                    return Usage("--disk-size is the data area, and " + std::to_string(number) + " is the raw size of a " + format->name +
                                 " floppy, whose data area is " + std::to_string(format->geometry.bytes) + " bytes: give --disk " + format->name);
                if (formatGiven)
                    return Usage("give --disk or --disk-size, not both");
                options.geometry.bytes = number;
                options.geometry.clusterSize = ClusterSize;
                options.checkDiskSize = true;
            } else {
                // The upper bound also keeps the cast to int below from changing the number.
                if (number < 4 || number > 65536)
                    return Usage("--root-entries must be 4 to 65536");
                options.geometry.rootEntries = static_cast<int>(number);
                rootEntriesGiven = true;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not get here: it is one character long and counts as a DIR.
            return Usage("unknown option " + arg);
        } else {
            options.dirs.push_back(arg);
        }
    }
    if (options.dirs.empty())
        return Usage("give the folder(s) of the media");
    // Asked after the loop, so that the clash is found whichever of the two options came first.
    if (anySize && options.checkDiskSize)
        return Usage("--any-size checks no size: it does not go with --disk or --disk-size");
    try {
        const VerifyResult result = VerifyMedia(options, std::cout, std::cerr);
        return result.errors == 0 ? 0 : 1;
    } catch (const TempFolderError& error) {
        // What the walk has printed so far goes out before the message, so the two keep their
        // order when both streams lead to one place. Status 2 keeps a check that could not be made
        // apart from a set that failed it.
        std::fflush(stdout);
        std::fprintf(stderr, "update-media verify: could not check: %s\n", error.message);
        return 2;
    } catch (const MediaError& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "update-media verify: %s\n", error.message);
        return 1;
    }
}

// RunVerify is hidden in the unnamed namespace and nothing else here refers to it, so this object
// is what makes the command reachable.
const CommandRegistration registration{"verify", RunVerify, "walk update media as the engine would; exit 0 when they apply"};

} // namespace
