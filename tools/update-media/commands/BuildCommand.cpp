// update-media build MANIFEST OUTDIR: makes update media from a manifest.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaProblems.h"
#include "tools/update-media/build/Build.h"
#include "tools/update-media/build/ShippingProgram.h"
#include "tools/update-media/commands/Commands.h"
#include "tools/update-media/commands/MakersGuide.h"
#include "tools/update-media/format/DiskFormat.h"
#include "tools/update-media/image/FloppyImage.h"

namespace {

// This is a printf format, not plain text. Its two %s take the default programs folder and the
// path of the guide, in that order, and a percent sign meant to be seen is doubled, as in the
// label characters, where %% prints as one.
const char* const BuildUsage =
    "usage: update-media build MANIFEST OUTDIR [--disk FORMAT | --disk-size BYTES] [--root-entries N]\n"
    "                          [--images [--label TEXT] | --one-dir] [--programs DIR]...\n"
    "                          [--time-zone ZONE]\n"
    "\n"
    "Makes update media from a manifest: OUTDIR/disk1, disk2, ... each fitting a\n"
    "disk, with its marker disk<N>.fix, the files (packed where the manifest asks,\n"
    "or where it saves room), files too large for the room left cut into parts,\n"
    "and on disk 1 Corvell.exe, Brevant.bin and the info file Corvell.fix.\n"
    "OUTDIR must be new or empty, and a build that fails leaves it so. The same\n"
    "input always gives the same bytes.\n"
    "The disks planned for are noted in OUTDIR/disk-format.txt, which verify reads.\n"
    "\n"
    "  --disk FORMAT       the floppy: 1.44M (the default), 1.2M, 720K or 2.88M,\n"
    "                      each with its own data area, clusters and root folder\n"
    "  --disk-size BYTES   a disk of one's own: BYTES is its data area (the room\n"
    "                      for files and folders, 512-byte clusters), not its raw\n"
    "                      size; a 1.44 MB floppy's data area is 1457664\n"
    "  --root-entries N    entries its root folder holds, the volume label's\n"
    "                      included (default: the format's; 224 with --disk-size)\n"
    "  --images            each disk as a FAT12 floppy image OUTDIR/disk<N>.img\n"
    "                      of the --disk format, made with mtools (mformat,\n"
    "                      mcopy); the volume label is APPNAME (or UPDATE)\n"
    "  --label TEXT        with --images: the volume label of every image, as\n"
    "                      given: up to 11 of capitals, digits, blanks (not\n"
    "                      first or last) and !#$%%&()-@_`{}~\n"
    "  --one-dir           everything in OUTDIR itself, as one disk of any size\n"
    "                      (with --disk-size: those disks, all in one folder)\n"
    "  --programs DIR      where Corvell.exe and Brevant.bin are, directly or in\n"
    "                      DIR/launcher and DIR/engine (a build folder); may be\n"
    "                      given more than once (default: the programs\n"
    "                      installed beside the tool, else the i686 build;\n"
    "                      here %s)\n"
    "  --time-zone ZONE    the users' time zone (default Asia/Seoul): the images'\n"
    "                      times are its local times, and every new file must be\n"
    "                      dated from 1980 to 2107 in it, as FAT holds them\n"
    "\n"
    "The manifest format and a full example: the maker's guide,\n"
    "%s\n";

// Takes decimal digits only, so signs, blanks and hex are refused. The limit of 12 digits, at most
// 999999999999, keeps stoull from overflowing and throwing. On failure value is left as it was.
bool ParseNumber(const std::string& text, std::uint64_t& value)
{
    if (text.empty() || text.size() > 12 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stoull(text);
    return true;
}

// Returns 2 so that a caller can write return Usage(...), and so that wrong arguments differ from
// a failed build, which gives 1.
int Usage(const char* problem)
{
    std::fprintf(stderr, "update-media build: %s\n", problem);
    std::fprintf(stderr, "usage: update-media build MANIFEST OUTDIR [--disk FORMAT | --disk-size BYTES] [--root-entries N]\n"
                         "                          [--images [--label TEXT] | --one-dir] [--programs DIR]...\n"
                         "                          [--time-zone ZONE]\n");
    return 2;
}

// Reads all the arguments before judging how they go together, so options may come in any order.
// BuildMedia is called only once the checks after the loop have passed.
int RunBuild(const std::vector<std::string>& args)
{
    BuildOptions options;
    std::vector<std::string> positional;
    // options holds defaults, which cannot be told from values given on the command line; these
    // flags record what was given, for the checks after the loop.
    bool formatGiven = false, rootEntriesGiven = false, labelGiven = false;
    int rootEntries = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Help ends the run at once, whatever follows it, but a wrong argument before it is
            // reported instead.
            std::printf(BuildUsage, ShippingProgram::DefaultDir().c_str(), MakersGuidePath().c_str());
            return 0;
        }
        if (arg == "--one-dir") {
            options.oneDir = true;
        } else if (arg == "--images") {
            options.images = true;
        } else if (arg == "--disk") {
            if (i + 1 == args.size())
                return Usage("--disk needs a value");
            const DiskFormat* format = FindDiskFormat(args[++i]);
            if (format == nullptr)
                return Usage(("--disk takes " + DiskFormatNames() + ", not '" + args[i] + "'").c_str());
            // Replaces the whole geometry, root entries included. That is why --root-entries is
            // kept aside and applied after the loop: otherwise --root-entries 100 --disk 720K
            // would lose the 100.
            options.geometry = format->geometry;
            formatGiven = true;
        } else if (arg == "--label") {
            if (i + 1 == args.size())
                return Usage("--label needs a value");
            options.label = args[++i];
            labelGiven = true;
        } else if (arg == "--disk-size" || arg == "--root-entries" || arg == "--programs" || arg == "--time-zone") {
            if (i + 1 == args.size())
                return Usage((arg + " needs a value").c_str());
            // The next argument is taken as the value even when it looks like an option, so
            // --programs --images would name a folder called --images.
            const std::string& value = args[++i];
            std::uint64_t number = 0;
            if (arg == "--programs") {
                options.programDirs.push_back(value);
            } else if (arg == "--time-zone") {
                options.timeZone = value;
            } else if (!ParseNumber(value, number)) {
                return Usage((arg + " takes a number, not '" + value + "'").c_str());
            } else if (arg == "--disk-size") {
                // The least size is four clusters: 2048 passes and 2047 does not.
                if (number < 4 * ClusterSize)
                    return Usage("--disk-size is less than 2048 bytes");
                // Catches a floppy's raw size given in place of its data area: 1474560 is the raw
                // size of a 1.44M floppy, and the message points to its data area, 1457664, and to
                // --disk.
                if (const DiskFormat* format = FormatWithRawSize(number))
                    return Usage(("--disk-size is the data area, and " + std::to_string(number) + " is the raw size of a " + format->name +
                                  " floppy, whose data area is " + std::to_string(format->geometry.bytes) + " bytes: give --disk " +
                                  format->name)
                                     .c_str());
                // The number of root entries is not set here, since --root-entries may still come;
                // it is settled after the loop.
                options.geometry.bytes = number;
                options.geometry.clusterSize = ClusterSize;
                options.diskSizeGiven = true;
            } else {
                if (number < 4 || number > 65536)
                    return Usage("--root-entries must be 4 to 65536");
                rootEntries = static_cast<int>(number);
                rootEntriesGiven = true;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage(("unknown option " + arg).c_str());
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2)
        return Usage("give a MANIFEST and an OUTDIR");
    if (formatGiven && options.diskSizeGiven)
        return Usage("give --disk or --disk-size, not both");
    // The order matters: a size of one's own first gets the default root folder, then
    // --root-entries, if given, replaces it, for --disk as well.
    if (options.diskSizeGiven && !formatGiven)
        options.geometry.rootEntries = FloppyRootEntries;
    if (rootEntriesGiven)
        options.geometry.rootEntries = rootEntries;
    if (options.images && options.oneDir)
        return Usage("--images makes one image a disk: it does not go with --one-dir");
    // Judged on the geometry as it stands after --root-entries, since MakeImages looks the format
    // up again from the geometry it is given and relies on finding one.
    if (options.images && FormatOf(options.geometry) == nullptr)
        return Usage(("--images makes images of the floppy formats " + DiskFormatNames() +
                      " as they are: give --disk, without --disk-size or --root-entries")
                         .c_str());
    if (labelGiven && !options.images)
        return Usage("--label is the images' volume label: it goes with --images");
    // The problem counts only when a label was given, so the default is left alone, while an empty
    // --label is tested like any other.
    if (const std::string problem = FloppyImage::LabelProblem(options.label); labelGiven && !problem.empty())
        return Usage(("the label '" + options.label + "' " + problem).c_str());
    options.manifest = positional[0];
    options.outDir = positional[1];
    try {
        BuildMedia(options, std::cout, std::cerr);
    } catch (const MediaProblems& error) {
        // Output already sent to stdout goes out before the problems, so the two keep their order
        // when both streams end in one place.
        std::fflush(stdout);
        for (const std::string& problem : error.problems)
            std::fprintf(stderr, "update-media build: %s\n", problem.c_str());
        // A single problem speaks for itself; the count is added from two on.
        if (error.problems.size() > 1)
            std::fprintf(stderr, "update-media build: %s problems in %s; nothing written\n", std::to_string(error.problems.size()).c_str(),
                         options.manifest.c_str());
        return 1;
    } catch (const MediaError& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "update-media build: %s\n", error.message);
        return 1;
    }
    return 0;
}

// A namespace-scope object, constructed during static initialization, that ties the word build to
// RunBuild; no other line here refers to the function.
const CommandRegistration registration{"build", RunBuild, "make update media from a manifest"};

} // namespace
