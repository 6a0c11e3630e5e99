/*
 * Drives one seed through diff, build, verify and the engine trial, and collects everything that
 * went wrong as text instead of stopping at an assertion. Run makes the pair, has the releases
 * written to disk, and then hands each stage's output to the next: diff's manifest goes to build,
 * and the set that build made goes to verify and to the trial. The expected warnings, counts and
 * install order come from the lists the generator filled, so the two must agree on what each list
 * means. A stage whose failure leaves nothing to work on ends the run early; other problems are
 * noted and the run goes on.
 */
#include "tests/random/PairCheck.h"

#include <algorithm>
#include <filesystem>

#include "standin/ui_control.h"
#include "tests/random/BuiltSet.h"
#include "tests/random/EngineTrial.h"
#include "tests/random/PairGenerator.h"
#include "tests/random/SetGenerator.h"

namespace fs = std::filesystem;

namespace {

// Only a count of exactly 1 takes the singular, so 0 gives "0 files". The expected texts are
// compared letter for letter with the tool's output, so this must follow the tool's own wording.
std::string Counted(std::uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The lines of text that start with prefix.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix)
{
    // An empty prefix matches each line, blank ones included; CheckWarnings uses that to count all
    // that diff said. A last line without a newline still counts: end becomes the text's size, and
    // start then passes it and ends the loop.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(start, prefix.size(), prefix) == 0)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Whether a path has a part that a listing hides, or names an editor's backup.
bool Hidden(const std::string& path)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken as the
    // name.
    const std::string name = path.substr(path.rfind('/') + 1);
    auto endsWith = [&](const std::string& end) { return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0; };
    // The first test sees a dot at the very start of the path, the second a dot after a slash, so
    // a file inside a dotted folder counts as hidden too. The two endings are looked for in the
    // last part alone.
    return path[0] == '.' || path.find("/.") != std::string::npos || endsWith("~") || endsWith(".swp");
}

} // namespace

std::string PairCheck::Again(std::uint64_t seed)
{
    return "RANDOM_PAIRS=" + std::to_string(seed) + " " + std::string(RANDOM_SETS_PROGRAM) +
           " --gtest_filter='Seed/RandomPairs.*' (RANDOM_SETS_KEEP=1 keeps its files)";
}

void PairCheck::WriteReleases()
{
    // Diff and both checks build their arguments and expected texts from these two roots, so this
    // has to run before them.
    oldRoot = work.Path() + "/old";
    newRoot = work.Path() + "/new";
    fs::create_directories(oldRoot);
    fs::create_directories(newRoot);
    // Folders are made from lists of their own, not only from the paths of files, because some of
    // them hold no file and diff must still meet them.
    for (const std::string& folder : pair.oldFolders)
        fs::create_directories(oldRoot + "/" + folder);
    for (const std::string& folder : pair.newFolders)
        fs::create_directories(newRoot + "/" + folder);
    for (const ReleasePair::File& file : pair.oldFiles)
        WorkFolder::WriteFile(oldRoot + "/" + file.path, file.bytes, file.time);
    for (const ReleasePair::File& file : pair.newFiles)
        WorkFolder::WriteFile(newRoot + "/" + file.path, file.bytes, file.time);
    // For an odd entry the bytes field holds the kind to make ("fifo", "device" or "dangling"),
    // not contents.
    for (const ReleasePair::File& file : pair.odd)
        WorkFolder::MakeOdd(newRoot + "/" + file.path, file.bytes);
    const RandomSet& set = pair.set;
    WorkFolder::WriteFile(work.Path() + "/progs/Corvell.exe", SetGenerator::Bytes(set.launcherSize, 1, seed + 1), set.programTime);
    WorkFolder::WriteFile(work.Path() + "/progs/Brevant.bin", SetGenerator::Bytes(set.engineSize, 1, seed + 2), set.programTime);
}

// Notes a problem here only when the tool did not end in order. Whether the exit status is the
// right one is left to the caller, since CheckRefusal wants 1 where Run wants 0.
ToolRun PairCheck::Diff(const std::string& manifest, bool skipNewFolders, bool verbose)
{
    std::vector<std::string> args = {"diff", oldRoot, newRoot, "-o", manifest, "--appname", pair.set.appName, "--registry", pair.set.registry};
    if (skipNewFolders)
        args.push_back("--skip-new-folders");
    if (verbose)
        args.push_back("--verbose");
    ToolRun run = ToolRun::Run(UPDATE_MEDIA, args);
    if (!run.Orderly())
        Problem("diff did not end in order (status " + std::to_string(run.status) + ", signal " + std::to_string(run.signal) +
                "): " + ToolRun::Shown(UPDATE_MEDIA, args) + "\n" + run.err);
    return run;
}

void PairCheck::CheckRefusal()
{
    const std::string manifest = work.Path() + "/refused.txt";
    const ToolRun diff = Diff(manifest, false);
    if (diff.status != 1)
        Problem("diff did not refuse files in folders that OLD lacks (status " + std::to_string(diff.status) + "):\n" + diff.err);
    // freshFolders holds the topmost new folder alone, so a new folder nested in it is not looked
    // for by name. The count below follows the same rule: two such folders must give "(2
    // problems)", however many files or inner folders they hold.
    for (const std::string& folder : pair.freshFolders)
        if (diff.err.find(newRoot + "/" + folder + "/ is a folder that OLD lacks: the engine makes no folders") == std::string::npos)
            Problem("diff's refusal does not name the folder " + folder + ":\n" + diff.err);
    if (diff.err.find("(" + Counted(pair.freshFolders.size(), "problem", "problems") + "); no manifest written") == std::string::npos)
        Problem("diff's refusal does not count " + Counted(pair.freshFolders.size(), "problem", "problems") + ":\n" + diff.err);
    if (fs::exists(manifest))
        Problem("a refused diff wrote " + manifest);
}

// Compares the number of warnings first and then looks for each expected text. The texts alone
// would not show a warning too many; the count alone would not show a wrong one.
void PairCheck::CheckWarnings(const ToolRun& diff, const std::string& manifest, bool verbose)
{
    const std::vector<std::string> warnings = LinesStarting(diff.err, "update-media diff: warning: ");
    // The hidden files brought are named in one warning.
    std::size_t hidden = 0;
    // Counts only files the update brings, chosen by the same two exclusions as
    // PairGenerator::Update: neither the same in bytes nor in a folder that OLD lacks.
    for (const ReleasePair::File& file : pair.newFiles)
        if (Hidden(file.path) && std::find(pair.unnamed.begin(), pair.unnamed.end(), file.path) == pair.unnamed.end() &&
            std::find(pair.leftOut.begin(), pair.leftOut.end(), file.path) == pair.leftOut.end())
            ++hidden;
    // Verbose swaps one warning for each new folder for one for each file in it. With 1 path
    // removed, 2 files not later and one new folder of 3 files, 1 + 2 + 1 = 4 warnings are wanted,
    // or 1 + 2 + 3 = 6 when verbose.
    const std::size_t wanted = pair.removed.size() + pair.asked.size() + (verbose ? pair.leftOut.size() : pair.freshFolders.size()) +
                               pair.emptyFresh.size() + pair.odd.size() + (hidden > 0 ? 1 : 0);
    // The second count, taken with an empty prefix, catches lines on the error stream that are no
    // warnings.
    if (warnings.size() != wanted || LinesStarting(diff.err, "").size() != wanted)
        Problem("diff said " + std::to_string(LinesStarting(diff.err, "").size()) + " lines, " + std::to_string(warnings.size()) +
                " of them warnings, not the " + std::to_string(wanted) + " warnings wanted:\n" + diff.err);
    auto said = [&](const std::string& text, const std::string& what) {
        for (const std::string& line : warnings)
            if (line.find(text) != std::string::npos)
                return;
        Problem("diff does not warn that " + what + ": no \"" + text + "\" in\n" + diff.err);
    };
    // A removed folder is listed with a slash at its end, and that slash picks the wording. Its
    // files have no entries of their own and so get no warning each.
    for (const std::string& path : pair.removed)
        said(oldRoot + "/" + path + (path.back() == '/' ? " (" : " is not in NEW: the update cannot remove it"), path + " was removed");
    for (const std::string& path : pair.asked)
        said(newRoot + "/" + path + " is dated ", path + " is not later than the installed one");
    if (verbose)
        for (const std::string& path : pair.leftOut)
            said(newRoot + "/" + path + " is left out: its folder ", path + " is left out");
    else
        for (const std::string& folder : pair.freshFolders) {
            // Files of an inner new folder count for the topmost one, as the prefix matches at any
            // depth. The slash in the comparison keeps "data2/a" from being counted for "data".
            std::uint64_t files = 0;
            for (const std::string& path : pair.leftOut)
                files += path.compare(0, folder.size() + 1, folder + "/") == 0 ? 1 : 0;
            said(newRoot + "/" + folder + "/ is a folder that OLD lacks: left out with its " + Counted(files, "file", "files") + ",",
                 folder + "/ is left out");
        }
    if (hidden > 0)
        said("the update brings " + Counted(hidden, "hidden file or editor backup", "hidden files and editor backups") + " as files",
             "the hidden files are brought");
    for (const std::string& path : pair.emptyFresh)
        said(newRoot + "/" + path + "/ is a folder that OLD lacks, with no files", path + "/ cannot be made");
    for (const ReleasePair::File& odd : pair.odd)
        said(newRoot + "/" + odd.path + (odd.bytes == "fifo" ? " is a special file (a device, pipe or socket): left out"
                                                               : " is a symbolic link: left out"),
             odd.path + " is left out");
    // The space after the path keeps "a.dat" from being found inside "a.dat1".
    for (const std::string& path : pair.unnamed)
        if (diff.err.find(newRoot + "/" + path + " ") != std::string::npos)
            Problem("diff names " + path + ", whose bytes are the same in both releases:\n" + diff.err);

    std::string summary = "wrote " + manifest + ": " + Counted(pair.added + pair.changed, "file", "files") + " (" +
                          std::to_string(pair.added) + " added, " + std::to_string(pair.changed) + " changed); " +
                          std::to_string(pair.same) + " the same";
    // This counts files, including those that went with a removed folder, so it can differ from
    // the number of entries in pair.removed, where such a folder stands once.
    if (pair.removedFiles > 0)
        summary += ", " + std::to_string(pair.removedFiles) + " in OLD alone";
    if (!pair.leftOut.empty() || !pair.odd.empty())
        summary += ", " + std::to_string(pair.leftOut.size() + pair.odd.size()) + " left out";
    if (diff.out != summary + "\n")
        Problem("diff's summary is \"" + diff.out + "\", not \"" + summary + "\"");
}

std::vector<std::string> PairCheck::Run()
{
    pair = PairGenerator(seed).Make();
    RandomSet& set = pair.set;
    WriteReleases();

    // The refusal is checked on the same releases before the real run. It uses a manifest name of
    // its own, so a file wrongly written there cannot pass for update.txt.
    if (!pair.freshFolders.empty())
        CheckRefusal();
    const std::string manifest = work.Path() + "/update.txt";
    // New folders make --skip-new-folders necessary; otherwise one seed in four passes it with
    // nothing to skip. Those seeds are even, so verbose comes up only with new folders: seed 7 is
    // verbose if its pair has some, seed 8 never is.
    const bool skip = !pair.freshFolders.empty() || seed % 4 == 0;
    const bool verbose = skip && seed % 2 == 1;
    const ToolRun diff = Diff(manifest, skip, verbose);
    if (diff.status != 0) {
        Problem("diff refused the releases (status " + std::to_string(diff.status) + "):\n" + diff.err);
        return problems;
    }
    CheckWarnings(diff, manifest, verbose);

    const std::string out = work.Path() + "/out";
    std::vector<std::string> args = {"build", manifest, out};
    for (const std::string& option : set.BuildOptions())
        args.push_back(option);
    args.insert(args.end(), {"--programs", work.Path() + "/progs"});
    const ToolRun build = ToolRun::Run(UPDATE_MEDIA, args);
    if (build.status != 0) {
        Problem("build refused diff's manifest (status " + std::to_string(build.status) + "): " + ToolRun::Shown(UPDATE_MEDIA, args) +
                "\n" + build.err);
        return problems;
    }
    // Unpacks and reads what build wrote. The comparison and the trial below rest on its entries,
    // so problems found here are passed on and end the run.
    const BuiltSet built(out, set.images, set.oneDir, work.Path() + "/unpacked", set.Zone());
    for (const std::string& problem : built.problems)
        Problem(problem);
    if (!built.problems.empty())
        return problems;
    // The info file installs what the update brings, in the manifest's order.
    std::string wanted, found;
    // Joining the names into one string compares number, order and spelling at once, and gives the
    // message its two lists. An entry without a dest is installed under its source name.
    for (const NewFile& file : set.files)
        wanted += "\n    " + file.installName;
    for (const BuiltSet::Entry& entry : built.entries)
        found += "\n    " + standin::Utf8(entry.dest.empty() ? entry.source : entry.dest);
    if (found != wanted)
        Problem("the info file installs" + found + "\n  not" + wanted);

    // Both the exit status and the sentence are required, so a verify that ends with 0 but does
    // not say the set would apply is a problem too.
    const ToolRun verify = ToolRun::Run(UPDATE_MEDIA, {"verify", out});
    if (verify.status != 0 || verify.out.find("the set would apply") == std::string::npos)
        Problem("verify does not pass the set (status " + std::to_string(verify.status) + "):\n" + verify.out + verify.err);
    for (const std::string& problem : EngineTrial(set, built).Run())
        Problem("the engine: " + problem);
    return problems;
}
