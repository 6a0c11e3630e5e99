/*
 * Builds one seeded set with update-media and gathers, as lines of text, where the outcome departs
 * from what the set calls for. Run leads: it makes the set, lets Probe tune it if an edge is to be
 * met, writes the manifest and builds. A bad manifest then goes to JudgeRefusal; a good one has
 * its report parsed and its disks unpacked for the checks, the tool's own verify and check, and
 * the engine. The checks share the set, the work folder and the list of problems, and mostly carry
 * on after a finding, so one run can show several.
 */
#include "tests/random/SetCheck.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sys/stat.h>

#include "standin/ui_control.h"
#include "tests/random/EngineTrial.h"
#include "tests/random/MediumNames.h"
#include "tests/random/NameMaker.h"
#include "tests/random/SetGenerator.h"

namespace fs = std::filesystem;

namespace {

// Sorted because directory order is not fixed and callers compare whole lists with ==. It does not
// go into subfolders, and a folder that cannot be opened gives an empty list.
std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (auto& entry : fs::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives -1 when stat fails, so a missing file appears in the date checks as dated -1 rather than
// stopping the run.
std::int64_t Seconds(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_mtim.tv_sec) : -1;
}

// Names on the medium use backslashes: folder "x" and name "SUB1\A.DAT" give "x/SUB1/A.DAT".
std::string HostOf(const std::string& folder, std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return folder + "/" + name;
}

// The separator also goes before the first line, so a message can end in a word or colon and
// append the result directly.
std::string Joined(const std::vector<std::string>& lines, const char* separator = "\n    ")
{
    std::string text;
    for (const std::string& line : lines)
        text += separator + line;
    return text;
}

} // namespace

std::string SetCheck::Again(std::uint64_t seed)
{
    return "RANDOM_SETS=" + std::to_string(seed) + " " + std::string(RANDOM_SETS_PROGRAM) + " (RANDOM_SETS_KEEP=1 keeps its files)";
}

// Picks the disk lines out of build's output and skips the rest. "disk1.img: 1,200,000 bytes of
// 1,457,664, 9 of 224 root entries" fills all four values; "disk 1: 5,000 bytes" has no capacity
// part, so its last three groups are empty and become 0. CheckBound takes that 0 as a disk without
// a size.
std::vector<SetCheck::DiskReport> SetCheck::Report(const std::string& out)
{
    static const std::regex line(R"(^disk ?(\d+)(?:\.img|/)?: ([\d,]+) bytes(?: of ([\d,]+), (\d+) of (\d+) root entries)?$)");
    auto number = [](std::string text) {
        // std::stoull stops at a comma and would read "1,200" as 1, so the commas go first.
        text.erase(std::remove(text.begin(), text.end(), ','), text.end());
        return text.empty() ? 0ull : std::stoull(text);
    };
    std::vector<DiskReport> disks;
    std::size_t start = 0;
    while (start < out.size()) {
        auto end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        std::smatch match;
        const std::string text = out.substr(start, end - start);
        if (std::regex_match(text, match, line)) {
            DiskReport disk;
            disk.used = number(match[2]);
            disk.capacity = number(match[3]);
            disk.rootUsed = static_cast<int>(number(match[4]));
            disk.rootTotal = static_cast<int>(number(match[5]));
            disks.push_back(disk);
        }
        start = end + 1;
    }
    return disks;
}

// Passing false for images drops --images, which lets Probe and CompareWithFolders build an image
// set as plain folders. Only a disorderly end is a problem here; a nonzero status is left to the
// caller, since a bad manifest is meant to give one.
ToolRun SetCheck::Build(const std::string& manifest, const std::string& out, bool images, const std::string& programs)
{
    std::vector<std::string> args = {"build", manifest, out};
    for (const std::string& option : set.BuildOptions())
        if (images || option != "--images")
            args.push_back(option);
    args.insert(args.end(), {"--programs", programs});
    ToolRun run = ToolRun::Run(UPDATE_MEDIA, args);
    if (!run.Orderly())
        Problem("build did not end in order (status " + std::to_string(run.status) + ", signal " + std::to_string(run.signal) +
                "): " + ToolRun::Shown(UPDATE_MEDIA, args) + "\n" + run.err);
    return run;
}

std::vector<std::string> SetCheck::Run()
{
    set = SetGenerator(seed).Make();
    std::error_code ignored;
    // This has to come before the first build: the same field supplies the --time-zone option and
    // the value later expected in disk-format.txt.
    if (set.timeZone == "America/New_York" && !fs::exists("/usr/share/zoneinfo/America/New_York", ignored))
        set.timeZone = "UTC"; // no time zone database here
    // The probe comes before the manifest is written because MeetEdge changes the set to suit the
    // room the first build left. When it fails it has already recorded why.
    if (set.edge != RandomSet::Edge::None && !Probe())
        return problems;

    const std::string manifest = work.WriteProject(set, "project");
    const std::string out = work.Path() + "/out";
    // One seed in five finds its output folder already there and empty: seed 10 does, seed 11 does
    // not. A refusal must leave either state as it was.
    const bool foundEmpty = seed % 5 == 0;
    if (foundEmpty)
        fs::create_directory(out);
    // Taken once the project and any empty output folder exist, so that a later difference can
    // only come from the build.
    const std::vector<std::string> before = Listing(work.Path());
    const ToolRun build = Build(manifest, out, true, work.Path() + "/project/progs");
    if (!problems.empty())
        return problems;
    if (set.bad) {
        JudgeRefusal(build, manifest, out, foundEmpty, before);
        return problems;
    }
    if (build.status != 0) {
        Problem("build refused a good manifest: " + build.err);
        return problems;
    }
    std::vector<std::string> after = before;
    // The new name is inserted at its sorted place, as the lists are compared in order. If the
    // folder was there beforehand, it is already in the list.
    if (!foundEmpty)
        after.insert(std::upper_bound(after.begin(), after.end(), "out"), "out");
    if (Listing(work.Path()) != after)
        Problem("build left something beside the output folder:" + Joined(Listing(work.Path()), " "));
    // Goes through stderr by its newlines. A blank line passes; another must contain "warning: ",
    // since a good manifest may be warned about but not fail.
    std::size_t start = 0;
    for (auto end = build.err.find('\n'); end != std::string::npos; start = end + 1, end = build.err.find('\n', start))
        if (build.err.compare(start, end - start, "") != 0 && build.err.substr(start, end - start).find("warning: ") == std::string::npos)
            Problem("build said more than warnings: " + build.err.substr(start, end - start));

    // What each folder line gave, before the disks.
    for (const RandomSet::FolderLine& line : set.folderLines) {
        const NewFile& first = set.files[line.first];
        const std::string said = ":" + std::to_string(first.line) + ": ";
        const std::string gives = line.file + " gives " + std::to_string(line.count) + (line.count == 1 ? " file:\n" : " files:\n");
        const auto at = build.out.find(said);
        if (at == std::string::npos || build.out.find(gives, at) == std::string::npos || build.out.find(gives, at) > build.out.find("\ndisk"))
            Problem("build did not say what line " + std::to_string(first.line) + " gave: " + build.out);
    }
    const std::vector<DiskReport> report = Report(build.out);
    BuiltSet built(out, set.images, set.oneDir, work.Path() + "/unpacked", set.Zone());
    for (const std::string& problem : built.problems)
        Problem(problem);
    // The later checks index the unpacked disks and entries, so they are not run on a set that
    // could not be read properly.
    if (!built.problems.empty())
        return problems;
    if (!set.oneDir && built.noteZone != set.Zone())
        Problem("disk-format.txt records time-zone=" + built.noteZone + ", not " + set.Zone());
    // A differing count is noted but does not end the run, which is why CheckImages bounds its
    // index by both lists.
    if (static_cast<int>(report.size()) != built.DiskCount())
        Problem("build reported " + std::to_string(report.size()) + " disks and wrote " + std::to_string(built.DiskCount()) + ":\n" + build.out);
    CheckOutDir(out, built.DiskCount());
    CheckEdge(report);
    CheckBound(built, report);
    CheckImages(built, report);
    CheckPlan(built);
    if (set.images)
        CompareWithFolders(built, manifest);
    VerifyAndCheck(out);
    for (const std::string& problem : EngineTrial(set, built).Run())
        Problem("the engine: " + problem);
    return problems;
}

// Builds the set with its edge not yet met, as folders, to learn the bytes and root entries used
// on each disk. MeetEdge works from these figures. False means there is nothing to work from, and
// Run stops there.
bool SetCheck::Probe()
{
    const std::string manifest = work.WriteProject(set, "probe");
    const ToolRun build = Build(manifest, work.Path() + "/probe/out", false, work.Path() + "/probe/progs");
    if (build.status != 0) {
        Problem("the first build (without the edge) failed: " + build.err);
        return false;
    }
    SetGenerator::Probe probe;
    for (const DiskReport& disk : Report(build.out)) {
        probe.usedBytes.push_back(disk.used);
        probe.rootUsed.push_back(disk.rootUsed);
    }
    if (probe.usedBytes.empty()) {
        Problem("the first build's report names no disk:\n" + build.out);
        return false;
    }
    SetGenerator::MeetEdge(set, probe);
    fs::remove_all(work.Path() + "/probe");
    return true;
}

void SetCheck::JudgeRefusal(const ToolRun& build, const std::string& manifest, const std::string& out, bool foundEmpty,
                            const std::vector<std::string>& before)
{
    // Exactly 1 counts as a refusal. With 0 the manifest was accepted, and other values are no
    // orderly refusal, so the message is not examined.
    if (build.status != 1) {
        Problem("build did not refuse a manifest with " + set.badWhat + " (status " + std::to_string(build.status) + ")");
        return;
    }
    // The prefix is 20 characters long. It may also start a later line, because warnings can come
    // before the refusal.
    if (build.err.compare(0, 20, "update-media build: ") != 0 && build.err.find("\nupdate-media build: ") == std::string::npos)
        Problem("the refusal is not update-media build's: " + build.err);
    bool named = false;
    std::string wanted;
    for (int line : set.faultLines) {
        const std::string where = line == 0 ? manifest + ": " : manifest + ":" + std::to_string(line) + ": ";
        wanted += (wanted.empty() ? "" : " or ") + where;
        named = named || (build.err.find(where) != std::string::npos &&
                          (line != 0 || build.err.find(set.badWhat.substr(0, set.badWhat.find(' '))) != std::string::npos));
    }
    if (!named)
        Problem("the refusal of a manifest with " + set.badWhat + " does not name " + wanted + ": " + build.err);
    const bool exists = fs::exists(out);
    // The folder must exist exactly if it did before the build, and if it exists it must still be
    // empty.
    if (exists != foundEmpty || (exists && !Listing(out).empty()))
        Problem("a refused build left the output folder otherwise than it found it (" + std::string(foundEmpty ? "empty" : "missing") + ")");
    if (Listing(work.Path()) != before)
        Problem("a refused build left something beside the output folder:" + Joined(Listing(work.Path()), " "));
}

void SetCheck::CheckOutDir(const std::string& out, int disks)
{
    if (set.oneDir)
        return;
    std::vector<std::string> wanted = {"disk-format.txt"};
    for (int disk = 1; disk <= disks; ++disk)
        wanted.push_back("disk" + std::to_string(disk) + (set.images ? ".img" : ""));
    // Names are sorted as text, as in Listing: with ten disks or more, disk10 comes before disk2.
    std::sort(wanted.begin(), wanted.end());
    if (Listing(out) != wanted)
        Problem("the output folder holds" + Joined(Listing(out), " ") + ", not" + Joined(wanted, " "));
}

// Compares the final build with the probe's disk count. An edge met exactly must fill the last
// disk or root without adding a disk; one over must take another disk, unless a subfolder can make
// room in the root.
void SetCheck::CheckEdge(const std::vector<DiskReport>& report)
{
    if (set.edge == RandomSet::Edge::None || report.empty())
        return;
    const int disks = static_cast<int>(report.size());
    const DiskReport& last = report.back();
    const std::string edge = set.edge == RandomSet::Edge::DiskFill ? "a disk filled " : "a root filled ";
    const std::string how = set.edgeDelta < 0 ? "to a byte less" : set.edgeDelta == 0 ? "exactly" : "one over";
    // One over the root: the last files move into a subfolder, which takes
    // a cluster (disk 1 has one kept for it, MeetEdge).
    const bool folderFits = set.probeDisks == 1 || set.probeRoom >= set.cluster;
    if (set.edgeDelta > 0 && set.edge == RandomSet::Edge::RootFill && folderFits) {
        if (disks != set.probeDisks)
            Problem(edge + how + " takes " + std::to_string(disks) + " disks, not the " + std::to_string(set.probeDisks) +
                    " without it: its last files belong in a subfolder");
        else if (last.rootUsed != last.rootTotal)
            Problem(edge + how + " leaves " + std::to_string(last.rootTotal - last.rootUsed) + " root entries free");
        return;
    }
    if (set.edgeDelta > 0) {
        if (disks != set.probeDisks + 1)
            Problem(edge + how + " takes " + std::to_string(disks) + " disks, not " + std::to_string(set.probeDisks + 1));
        return;
    }
    if (disks != set.probeDisks)
        Problem(edge + how + " takes " + std::to_string(disks) + " disks, not the " + std::to_string(set.probeDisks) + " without it");
    else if (set.edge == RandomSet::Edge::DiskFill && last.used != last.capacity)
        Problem(edge + how + " leaves " + std::to_string(last.capacity - last.used) + " bytes on its disk");
    else if (set.edge == RandomSet::Edge::RootFill && last.rootUsed != last.rootTotal)
        Problem(edge + how + " leaves " + std::to_string(last.rootTotal - last.rootUsed) + " root entries free");
}

// Holds the number of disks against the fewest that the used bytes could fit on, and keeps the
// comparison as text. A set over that bound passes only if enough of its disk ends can be
// explained by the names the maker chose.
void SetCheck::CheckBound(const BuiltSet& built, const std::vector<DiskReport>& report)
{
    if (set.oneDir || report.empty() || report.front().capacity == 0)
        return;
    std::uint64_t used = 0;
    for (const DiskReport& disk : report)
        used += disk.used;
    const std::uint64_t capacity = report.front().capacity;
    // Division rounded up: 3,000,000 bytes on disks of 1,457,664 give a bound of 3, with a ratio
    // of 2.06. The return above keeps a capacity of 0 from being divided by.
    const std::uint64_t bound = (used + capacity - 1) / capacity;
    char ratio[64];
    std::snprintf(ratio, sizeof ratio, "%.2f", static_cast<double>(used) / static_cast<double>(capacity));
    boundText = std::to_string(report.size()) + " of a bound of " + std::to_string(bound) + " disks (" + ratio + " disks' bytes)";
    if (report.size() <= bound)
        return;
    // What the maker chose may end a disk early: names that must lie in
    // the root fill it, or the next disk starts with a file in a folder of
    // the maker's, which is never cut.
    std::vector<std::string> excuses;
    // Looks at the end of each disk but the last and finds at most one excuse there: a full root
    // settles it, otherwise the file that starts the next disk is considered.
    for (std::size_t disk = 1; disk < report.size(); ++disk) {
        if (report[disk - 1].rootUsed == report[disk - 1].rootTotal) {
            excuses.push_back("disk " + std::to_string(disk) + "'s root is full");
            continue;
        }
        // The first entry whose first part is on the next disk is the one that was not begun
        // earlier; a file carried over from before has a lower front() and is passed by. Entries
        // pair with files by index, and their counts are not compared until CheckPlan, hence both
        // limits.
        for (std::size_t i = 0; i < built.entries.size() && i < set.files.size(); ++i)
            if (built.entries[i].disks.front() == static_cast<int>(disk) + 1) {
                if (set.files[i].mediumName.find('\\') != std::string::npos)
                    excuses.push_back("disk " + std::to_string(disk + 1) + " starts with " + set.files[i].mediumName + ", never cut");
                break;
            }
    }
    std::string said;
    for (const std::string& excuse : excuses)
        said += (said.empty() ? "" : ", ") + excuse;
    boundText += excuses.empty() ? std::string() : "; over it as the maker's names ask: " + said;
    // One excuse pays for one extra disk: 5 disks against a bound of 3 need two.
    if (report.size() - bound > excuses.size())
        Problem("the set takes " + boundText + ": more disks than its bytes need");
}

// Sets build's own figures against those read back from the images, so a miscount in the report
// shows even where the files themselves are right.
void SetCheck::CheckImages(const BuiltSet& built, const std::vector<DiskReport>& report)
{
    if (!set.images)
        return;
    for (std::size_t i = 0; i < built.images.size() && i < report.size(); ++i) {
        const std::string image = "disk" + std::to_string(i + 1) + ".img";
        if (built.images[i].rootEntries != report[i].rootUsed)
            Problem(image + " holds " + std::to_string(built.images[i].rootEntries) + " root entries, build counted " +
                    std::to_string(report[i].rootUsed));
        if (built.images[i].freeBytes != report[i].capacity - report[i].used)
            Problem(image + " has " + std::to_string(built.images[i].freeBytes) + " bytes free as mdir counts, build counted " +
                    std::to_string(report[i].capacity - report[i].used));
    }
}

// Gathers the names each disk should hold while checking the info file's entries one by one, then
// compares them with the names found. Both directions count: a file that is absent, and one that
// nothing accounts for.
void SetCheck::CheckPlan(const BuiltSet& built)
{
    // What each disk must hold: its marker, the programs and the info file on
    // disk 1, and each entry's file or parts on the disks its line names.
    std::vector<std::set<std::string>> wanted(static_cast<std::size_t>(built.DiskCount()));
    for (int disk = 1; disk <= built.DiskCount(); ++disk)
        wanted[static_cast<std::size_t>(disk - 1)].insert("disk" + std::to_string(disk) + ".fix");
    for (const char* program : {"Corvell.exe", "Brevant.bin", "Corvell.fix"})
        wanted[0].insert(program);
    // Entries and files are paired by index below, so with differing counts the comparison would
    // mean nothing.
    if (built.entries.size() != set.files.size()) {
        Problem("the info file has " + std::to_string(built.entries.size()) + " entries for " + std::to_string(set.files.size()) + " files");
        return;
    }
    for (std::size_t i = 0; i < set.files.size(); ++i) {
        const NewFile& file = set.files[i];
        const BuiltSet::Entry& entry = built.entries[i];
        const std::string name = "line " + std::to_string(file.line) + " (" + file.installName + ")";
        const std::string install = standin::Cp949(file.installName);
        // An entry without a dest installs under its source name. The comparison is made in CP949,
        // and the name is turned back to UTF-8 for the message.
        if ((entry.dest.empty() ? entry.source : entry.dest) != install)
            Problem(name + ": the info file installs it as " + standin::Utf8(entry.dest.empty() ? entry.source : entry.dest));
        const std::string base = file.mediumName.empty() ? MediumNames::Default(file.installName, file.made) : file.mediumName;
        const std::string pack = NameMaker::Upper(file.pack);
        const bool packed = !entry.source.empty() && entry.source.back() == '_'; // the tool refuses any other name ending in '_'
        // A whole file whose medium name build chose may lie in a subfolder
        // of its disk where the root is full: SUB and a number.
        std::string source = entry.source;
        // Accepts SUB1 to SUB99999 without leading zeros: "SUB12\" matches, "SUB0\" and "SUB012\"
        // do not.
        static const std::regex subfolder(R"(^SUB[1-9][0-9]{0,4}\\)");
        std::smatch folder;
        // "SUB3\DATA.DAT" is compared as "DATA.DAT". A medium name given by the maker keeps its
        // folder in the comparison, and so does a file split over disks, which may not lie in a
        // folder at all.
        if (file.mediumName.empty() && entry.disks.size() == 1 && std::regex_search(entry.source, folder, subfolder))
            source = folder.suffix();
        if (!MediumNames::Fits(base, source) && !MediumNames::Fits(MediumNames::Packed(base), source))
            Problem(name + ": on the medium as " + entry.source + ", not " + base + " or " + MediumNames::Packed(base));
        // Only YES and NO, in either case, bind the build; with another value or none it may pack
        // the file or not.
        if ((pack == "YES" && !packed) || (pack == "NO" && packed))
            Problem(name + ": '" + file.pack + "' gives " + entry.source);
        // A file lies on 1 to 19 disks, and one that is cut into parts must lie in the root.
        if (entry.disks.empty() || entry.disks.size() > 19 || (entry.disks.size() > 1 && entry.source.find('\\') != std::string::npos))
            Problem(name + ": on " + std::to_string(entry.disks.size()) + " disks");
        for (std::size_t p = 0; p < entry.disks.size(); ++p) {
            const int disk = entry.disks[p];
            // Returns instead of going on, because the number is used as an index into wanted just
            // below.
            if (disk < 1 || disk > built.DiskCount()) {
                Problem(name + ": on disk " + std::to_string(disk) + " of " + std::to_string(built.DiskCount()));
                return;
            }
            // The disks must strictly rise: parts on 2 and 3 pass, two parts on 3 do not.
            if (p > 0 && disk <= entry.disks[p - 1])
                Problem(name + ": its parts' disks do not follow each other");
            // Parts are numbered from 1. The entry's full source is used, not the shortened one,
            // because a SUB folder is part of where the file lies.
            const std::string onMedium = entry.disks.size() > 1 ? MediumNames::Part(entry.source, static_cast<int>(p) + 1) : entry.source;
            wanted[static_cast<std::size_t>(disk - 1)].insert(onMedium);
            const std::string host = HostOf(built.DiskFolder(disk), onMedium);
            // Images keep FAT's even seconds, so the expected time is rounded down: 7 becomes 6.
            // The added 2 makes this work before 1970 as well, where -3 % 2 is -1 in C++: -3
            // becomes -4.
            const std::int64_t time = set.images ? file.time - ((file.time % 2) + 2) % 2 : file.time;
            if (Seconds(host) != time)
                Problem(name + ": " + onMedium + " on disk " + std::to_string(disk) + " is dated " + std::to_string(Seconds(host)) +
                        ", not " + std::to_string(time));
        }
        // Only a file stored whole and unpacked can be compared byte for byte with the new one
        // here.
        if (!packed && entry.disks.size() == 1 && WorkFolder::ReadFile(HostOf(built.DiskFolder(entry.disks[0]), entry.source)) != file.bytes)
            Problem(name + ": " + entry.source + " on the medium is not the new file");
    }
    if (set.oneDir) { // one folder holds every disk's files
        std::set<std::string> all;
        for (const auto& disk : wanted)
            all.insert(disk.begin(), disk.end());
        // Merged into one set because every disk's files share the folder; the loop below then
        // runs once.
        wanted.assign(1, all);
    }
    for (std::size_t d = 0; d < wanted.size(); ++d) {
        std::set<std::string> found;
        for (const auto& [name, host] : built.Files(static_cast<int>(d) + 1))
            found.insert(name);
        std::vector<std::string> missing, extra;
        // std::set_difference needs sorted ranges, which std::set provides. The two calls differ
        // only in the order of their arguments.
        std::set_difference(wanted[d].begin(), wanted[d].end(), found.begin(), found.end(), std::back_inserter(missing));
        std::set_difference(found.begin(), found.end(), wanted[d].begin(), wanted[d].end(), std::back_inserter(extra));
        if (!missing.empty())
            Problem("disk " + std::to_string(d + 1) + " lacks" + Joined(missing, " "));
        if (!extra.empty())
            Problem("disk " + std::to_string(d + 1) + " holds more than its info file names:" + Joined(extra, " "));
    }
}

// Builds the same manifest again without --images and expects the same names, bytes and dates on
// each disk, apart from the rounding of seconds. Files written to an image are thus checked
// against files written directly.
void SetCheck::CompareWithFolders(const BuiltSet& built, const std::string& manifest)
{
    const std::string twin = work.Path() + "/twin";
    const ToolRun build = Build(manifest, twin, false, work.Path() + "/project/progs");
    if (build.status != 0) {
        Problem("the same set as folders did not build: " + build.err);
        return;
    }
    for (int disk = 1; disk <= built.DiskCount(); ++disk) {
        const std::string folder = twin + "/disk" + std::to_string(disk);
        if (!fs::is_directory(folder)) {
            Problem("built as folders, the set has no disk " + std::to_string(disk));
            continue;
        }
        std::map<std::string, std::string> folderFiles;
        for (auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) {
                std::string name = fs::relative(entry.path(), folder).string();
                // Brought to backslashes so that the names match the keys of the image's files.
                std::replace(name.begin(), name.end(), '/', '\\');
                folderFiles[name] = entry.path().string();
            }
        const std::map<std::string, std::string> imageFiles = built.Files(disk);
        for (const auto& [name, host] : folderFiles) {
            const auto it = imageFiles.find(name);
            const std::string where = "disk" + std::to_string(disk) + ".img: " + name;
            if (it == imageFiles.end()) {
                Problem(where + " is in the folder build but not on the image");
                continue;
            }
            if (WorkFolder::ReadFile(it->second) != WorkFolder::ReadFile(host))
                Problem(where + " holds other bytes than in the folder build");
            const std::int64_t time = Seconds(host);
            // The folder build keeps odd seconds and the image cannot: 1001 in the folder must be
            // 1000 on the image.
            if (Seconds(it->second) != time - ((time % 2) + 2) % 2)
                Problem(where + " is dated " + std::to_string(Seconds(it->second)) + ", in the folder build " + std::to_string(time));
        }
        // The loop above starts from the folder's names and cannot notice a file that only the
        // image has.
        for (const auto& [name, host] : imageFiles)
            if (folderFiles.find(name) == folderFiles.end())
                Problem("disk" + std::to_string(disk) + ".img: " + name + " is on the image but not in the folder build");
    }
    // Too few folders show up in the loop as missing disks; one too many is found only by looking
    // past the last disk.
    if (fs::is_directory(twin + "/disk" + std::to_string(built.DiskCount() + 1)))
        Problem("built as folders, the set has more disks than as images");
}

void SetCheck::VerifyAndCheck(const std::string& out)
{
    const ToolRun verify = ToolRun::Run(UPDATE_MEDIA, {"verify", out});
    // Both the exit status and the sentence must be right, so a run that ends with 0 but says
    // something else does not pass.
    if (verify.status != 0 || verify.out.find("the set would apply") == std::string::npos)
        Problem("verify does not pass the set (status " + std::to_string(verify.status) + "):\n" + verify.out + verify.err);
    const ToolRun check = ToolRun::Run(UPDATE_MEDIA, {"check", "--json", out});
    std::size_t entries = 0;
    // Counts entries by the text that opens one, without parsing the JSON, so it depends on that
    // exact spelling and spacing. Moving at on by one keeps the same match from being found again.
    for (std::size_t at = 0; (at = check.out.find("{\"disks\": [", at)) != std::string::npos; ++at)
        ++entries;
    if (check.status != 0 || entries != set.files.size())
        Problem("check does not read the set's " + std::to_string(set.files.size()) + " entries (status " + std::to_string(check.status) +
                ", " + std::to_string(entries) + " entries):\n" + check.out + check.err);
}
