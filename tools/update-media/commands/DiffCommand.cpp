// update-media diff: a manifest made from two releases, the installed one
// and the new one.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/update-media/commands/Commands.h"
#include "tools/update-media/diff/DiffManifest.h"
#include "tools/update-media/diff/DiffReport.h"
#include "tools/update-media/diff/Exclusions.h"
#include "tools/update-media/commands/MakersGuide.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/diff/TreeDiff.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// Compares two release folders and writes the manifest that leads from one to the other. RunDiff
// has Parse fill the Options, then joins two workers: TreeDiff walks the releases and hands the
// path of each file to bring to DiffManifest, and both tell their findings to one DiffReport on
// standard error. Refusals are counted there rather than ending the walk, so one run can name
// several; a MediaError ends it at once. The manifest text is taken only after the walk, the count
// check and a look at the refusals, so a refused update writes nothing.
const char ShortUsage[] =
    "usage: update-media diff OLD NEW [-o FILE] --appname NAME --registry NAME\n"
    "                         [--zelvan-registry NAME] [--mode MODE] [--skip-new-folders [--verbose]]\n"
    "                         [--exclude PATTERN]...\n";

// This text is a printf format: its last %s receives the path of the maker's guide. A literal
// percent sign added here must be doubled.
const char Usage[] =
    "\n"
    "Compares the installed release OLD with the new release NEW (two folders,\n"
    "each as installed) and writes the manifest of the update from one to the\n"
    "other: a line 'auto FILE > INSTALL-NAME' for each file of NEW that OLD lacks\n"
    "or whose bytes differ, in byte order of the files' paths below NEW (with '/'\n"
    "between folders). Files with the same bytes are left out, whatever their\n"
    "times. Names are compared as Windows compares them, without regard to case.\n"
    "\n"
    "  -o FILE                 write the manifest to FILE, its FILE paths relative\n"
    "                          to FILE's folder (default: standard output, with\n"
    "                          absolute paths)\n"
    "  --appname NAME          APPNAME, the name the user sees (required)\n"
    "  --registry NAME         REGISTRY, the installation's registry name (required)\n"
    "  --zelvan-registry NAME  ZELVANREGISTRY, the expansion's registry name\n"
    "  --mode MODE             MODE (NORMAL, or another word for the expansion)\n"
    "  --skip-new-folders      leave out the files of folders that OLD lacks\n"
    "                          (a warning for each folder, with its number of\n"
    "                          files) instead of refusing\n"
    "  --verbose               with --skip-new-folders: a warning for each file\n"
    "  --exclude PATTERN       leave out of both releases every file and folder\n"
    "                          whose name matches PATTERN, at any depth: '*' any\n"
    "                          run of characters, '?' one, A to Z in either case\n"
    "                          ('.git', '*~', '*.swp'); a PATTERN ending in '/'\n"
    "                          matches folders only, and one with '/' elsewhere\n"
    "                          the path below the release ('docs/drafts', where\n"
    "                          '*' spans folders too); may be given more than once\n"
    "\n"
    "What the engine cannot do is said at once, on standard error:\n"
    "  refused   a file in a folder that OLD lacks (the engine makes no folders),\n"
    "            a name that the manifest or the engine cannot carry (one with a\n"
    "            backslash among them), more than 512 files, a file dated outside\n"
    "            the years a FAT disk holds (1980 to 2107);\n"
    "  warned    a file of OLD that NEW lacks (the engine deletes nothing), a\n"
    "            changed file not dated later than the installed one (the user\n"
    "            will be asked before it is replaced), symbolic links and\n"
    "            special files (left out), a folder that holds a set of update\n"
    "            media (disk-format.txt beside its disks; left out), hidden\n"
    "            files and editor backups that the update brings (names that\n"
    "            start with '.' or end in '~' or '.swp'; named in one line).\n"
    "\n"
    "Exit status: 0 when the manifest was written, 1 when the update cannot be\n"
    "expressed (nothing is written), 2 on a usage error.\n"
    "The maker's guide: %s\n";

int UsageError(const std::string& problem)
{
    std::fprintf(stderr, "update-media diff: %s\n%s", problem.c_str(), ShortUsage);
    return 2;
}

// The keys and choices are kept in the types that DiffManifest and TreeDiff take, so RunDiff hands
// them on as they are. An empty outPath means standard output.
struct Options {
    std::string oldRoot;
    std::string newRoot;
    std::string outPath;
    DiffManifest::Keys keys;
    TreeDiff::Choices choices;
    bool verbose = false;
};

// Parses the command line into options; returns 0, or the exit status.
int Parse(const std::vector<std::string>& args, Options& options)
{
    std::vector<std::string> positional;
    // These flags record that an option was given, whatever its value, so an empty value still
    // counts as given when a second one is refused.
    bool appName = false, registry = false, zelvanRegistry = false, mode = false, out = false, optionsEnded = false;
    // One row per option that takes a single value. The pointers lead into options and the flags
    // above, so storing a value and marking it as given need no code per option. The key selects
    // the rule that ValueProblem applies.
    struct Valued {
        const char* option;
        const char* key; // nullptr: not a key
        std::string* value;
        bool* given;
    };
    const Valued valued[] = {
        {"-o", nullptr, &options.outPath, &out},
        {"--appname", "APPNAME", &options.keys.appName, &appName},
        {"--registry", "REGISTRY", &options.keys.registry, &registry},
        {"--zelvan-registry", "ZELVANREGISTRY", &options.keys.zelvanRegistry, &zelvanRegistry},
        {"--mode", "MODE", &options.keys.mode, &mode},
    };
    for (std::size_t at = 0; at < args.size(); ++at) {
        const std::string& arg = args[at];
        // An empty argument and a lone "-" are too short to be options and count as folders, as
        // does everything after "--".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--skip-new-folders") {
            options.choices.skipNewFolders = true;
            continue;
        }
        if (arg == "--verbose") {
            options.verbose = true;
            continue;
        }
        // Handled apart from the table because it may be repeated, and the table refuses a second
        // use.
        if (arg == "--exclude") {
            if (at + 1 == args.size())
                return UsageError("--exclude needs a PATTERN");
            const std::string& pattern = args[++at];
            // An empty problem text means that the pattern is good; a bad one is refused before it
            // reaches the list.
            if (const std::string problem = Exclusions::PatternProblem(pattern); !problem.empty())
                return UsageError("--exclude: " + problem);
            options.choices.excluded.push_back(pattern);
            continue;
        }
        const Valued* option = nullptr;
        for (const Valued& candidate : valued)
            if (arg == candidate.option)
                option = &candidate;
        if (option == nullptr)
            return UsageError("unknown option " + arg);
        if (*option->given)
            return UsageError(arg + " is given twice");
        // The next argument is taken as the value whatever it looks like: in "--mode --verbose",
        // the word --verbose becomes the value of MODE and does not switch anything on.
        if (at + 1 == args.size())
            return UsageError(arg + " needs a value");
        *option->value = args[++at];
        *option->given = true;
        if (option->key == nullptr) {
            // An empty name has to be refused here, because RunDiff would read it as no -o at all
            // and send the manifest to standard output.
            if (option->value->empty())
                return UsageError("-o needs a file name");
        } else if (const std::string problem = DiffManifest::ValueProblem(option->key, *option->value); !problem.empty()) {
            return UsageError(arg + ": " + problem);
        }
    }
    if (positional.size() != 2)
        return UsageError("give the folders OLD and NEW");
    // Tested after the loop, so the two options may come in either order.
    if (options.verbose && !options.choices.skipNewFolders)
        return UsageError("--verbose names each file that --skip-new-folders leaves out: it goes with --skip-new-folders");
    options.choices.verbose = options.verbose;
    // When both are missing, --appname is the one named; --registry is named once --appname is
    // there.
    if (!appName || !registry)
        return UsageError(std::string(appName ? "--registry" : "--appname") + " is required");
    options.oldRoot = positional[0];
    options.newRoot = positional[1];
    return 0;
}

void CheckFolder(const std::string& path, const char* which)
{
    std::error_code error;
    // With the error_code form a failed lookup yields false instead of a filesystem exception, so
    // a missing path, a plain file and an unreadable path all end in the same MediaError.
    if (!std::filesystem::is_directory(HostPath(path), error))
        throw MediaError("%sno such folder (%s)", Where(path).c_str(), which);
}

// Counts of removed and left-out files appear only when above zero. With 2 added, 1 changed, 40
// the same, none removed and 3 left out, the text is "3 files (2 added, 1 changed); 40 the same, 3
// left out".
std::string Summary(const TreeDiff::Counts& counts)
{
    std::string text = Counted(counts.added + counts.changed, "file", "files") + " (" + Grouped(counts.added) + " added, " +
                       Grouped(counts.changed) + " changed); " + Grouped(counts.same) + " the same";
    if (counts.removed > 0)
        text += ", " + Grouped(counts.removed) + " in OLD alone";
    if (counts.leftOut > 0)
        text += ", " + Grouped(counts.leftOut) + " left out";
    return text;
}

int RunDiff(const std::vector<std::string>& args)
{
    // Searches the whole line before Parse runs, so help is shown even if other arguments are
    // wrong, and even where it stands as an option's value. Only "--" stops the search.
    for (const std::string& arg : args) {
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", ShortUsage);
            std::printf(Usage, MakersGuidePath().c_str());
            return 0;
        }
    }
    Options options;
    if (const int status = Parse(args, options); status != 0)
        return status;

    // The manifest inside a release would be one of its files the next time.
    for (const auto& [root, which] : {std::make_pair(options.newRoot, "NEW"), std::make_pair(options.oldRoot, "OLD")})
        if (!options.outPath.empty() && HostPathLiesIn(options.outPath, root))
            return UsageError("-o " + options.outPath + " lies in " + which + " (" + root +
                              "): write the manifest outside both releases, or the next diff takes it for a file of the release");

    // Shared by the manifest and the diff, which are both given it, so it is made before them. It
    // stays outside the try because the warning about an empty manifest comes later.
    DiffReport report(std::cerr);
    std::string text;
    TreeDiff::Counts counts;
    try {
        CheckFolder(options.oldRoot, "OLD");
        CheckFolder(options.newRoot, "NEW");
        DiffManifest manifest(options.keys, options.newRoot, options.outPath, report);
        TreeDiff diff(options.oldRoot, options.newRoot, options.choices, report);
        // Run drives the manifest: the callback adds each path as the walk reports it and ignores
        // the second argument.
        diff.Run([&](const std::string& path, bool) { manifest.Add(path); });
        // The number of files is known only when the walk is over. This has to come before the
        // refusals are read, so that a refusal it reports still stops the manifest.
        manifest.CheckCount();
        // Copied out because diff ends with the try block, while the summary is printed after it.
        counts = diff.Totals();
        if (report.Refusals() > 0) {
            std::fprintf(stderr, "update-media diff: the update cannot be made as it stands (%s); no manifest written\n",
                         Counted(static_cast<std::uint64_t>(report.Refusals()), "problem", "problems").c_str());
            return 1;
        }
        text = manifest.Text();
    } catch (const MediaError& error) {
        std::fprintf(stderr, "update-media diff: %s\n", error.message);
        return 1;
    }
    // Not a failure: the manifest is still written, with its keys and no file, and the status is
    // 0.
    if (counts.added + counts.changed == 0)
        report.Warn("NEW holds no file that OLD lacks or whose bytes differ: the manifest names no file");

    if (options.outPath.empty()) {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        // The manifest alone goes to standard output and the summary to standard error, so a
        // redirected manifest holds nothing else. The flush puts the manifest ahead of the summary
        // when both reach one terminal.
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        std::fprintf(stderr, "update-media diff: %s\n", Summary(counts).c_str());
        return 0;
    }
    std::ofstream out(HostPath(options.outPath), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // One test is enough: a failed open, write or close each leaves the stream in a failed state.
    // It must follow close, which writes out what is still buffered.
    if (!out) {
        std::fprintf(stderr, "update-media diff: %scannot write the manifest\n", Where(options.outPath).c_str());
        return 1;
    }
    std::printf("wrote %s: %s\n", options.outPath.c_str(), Summary(counts).c_str());
    return 0;
}

// The constructor enters the command under its name; RunDiff cannot be reached by name from
// outside this file.
const CommandRegistration registration{"diff", RunDiff, "make a manifest from the installed release and the new one"};

} // namespace
