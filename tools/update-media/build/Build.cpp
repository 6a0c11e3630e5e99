/*
 * Turns a manifest into finished update media and reports what lies on which disk. BuildMedia runs
 * its steps in a fixed order: it checks the inputs, reads and packs the files, lays them out on
 * disks, checks the names they get there, writes the set and reports last. Problems with manifest
 * lines and names are gathered in one list through Keep and raised together before a later step
 * relies on the results. The base names, the sources and the plan's file list run parallel to
 * manifest.files, so one index means the same file in each.
 */
#include "tools/update-media/build/Build.h"

#include <algorithm>
#include <optional>

#include "tools/update-media/base/Cp949.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/MediaProblems.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/base/Progress.h"
#include "tools/update-media/build/MediumNameBook.h"
#include "tools/update-media/build/OutputFolder.h"
#include "tools/update-media/build/ReadmeFile.h"
#include "tools/update-media/build/SetPlan.h"
#include "tools/update-media/build/SetWriter.h"
#include "tools/update-media/build/ShippingProgram.h"
#include "tools/update-media/build/SourceFile.h"
#include "tools/update-media/format/DiskFormat.h"
#include "tools/update-media/format/FatTime.h"
#include "tools/update-media/image/FloppyImage.h"
#include "tools/update-media/manifest/InstallFolders.h"
#include "tools/update-media/manifest/InstallRoom.h"
#include "tools/update-media/manifest/Manifest.h"
#include "tools/update-media/manifest/MediumNameRule.h"

namespace {

// A file of a folder line is named after its line.
std::string WhereOf(const Manifest& manifest, const ManifestFile& file)
{
    // For a file of a folder line the path follows the line, as in "set.txt:12: new/a.pak: ",
    // because the line number alone would not tell which of its files is meant.
    return Where(manifest.name, file.line) + (file.FromFolderLine() ? file.writtenPath + ": " : std::string());
}

// Runs a check, keeping what it raises among the problems (once: a name
// book may raise one problem again at a later name).
template <class Check>
void Keep(std::vector<std::string>& problems, const Check& check)
{
    // Only MediaError is kept. Any other exception passes through and ends the build at once.
    try {
        check();
    } catch (const MediaError& error) {
        if (std::find(problems.begin(), problems.end(), error.message) == problems.end())
            problems.push_back(error.message);
    }
}

// Every new file and file to read looked at before any is packed, so that
// each one's problem is told at once; the files to read are read.
void CheckFiles(const Manifest& manifest, const std::vector<std::string>& baseNames, const TimeZone& zone, std::vector<ReadmeFile>& readmes,
                std::vector<std::string>& problems)
{
    // baseNames[i] belongs to manifest.files[i], so the two must keep the same order and length.
    for (std::size_t i = 0; i < manifest.files.size(); ++i)
        Keep(problems, [&] { SourceFile::Check(manifest.files[i], WhereOf(manifest, manifest.files[i]), baseNames[i], zone); });
    // A file to read that fails is not added, so readmes is complete only when no problem was
    // kept. The caller must raise the problems before it uses the list.
    for (const ManifestReadFile& file : manifest.readFiles)
        Keep(problems, [&] { readmes.emplace_back(file, Where(manifest.name, file.line), zone); });
}

// A folder line that reads the folder the set goes into would take the
// set's own files (its images, disk-format.txt) for files of the update
// the next time the manifest is built.
void WarnOfOutputInFolderLines(const Manifest& manifest, const std::string& outDir, std::ostream& warnings)
{
    // Holds the last line warned about, with 0 for none yet. The files of one folder line stand
    // together, so remembering one number is enough to warn once for each line.
    int warned = 0;
    for (const ManifestFile& file : manifest.files) {
        if (!file.FromFolderLine() || file.line == warned || file.lineFile.back() != '/')
            continue;
        // Cutting the part below the folder off the end of the source path leaves the folder that
        // the line reads: "new/data/a.pak" with "data/a.pak" below gives "new/". This relies on
        // sourcePath ending in belowFolder.
        const std::string folder = file.sourcePath.substr(0, file.sourcePath.size() - file.belowFolder.size());
        if (!HostPathLiesIn(outDir, folder))
            continue;
        warned = file.line;
        warnings << Where(manifest.name, file.line) << "warning: OUTDIR " << outDir << " lies in " << file.lineFile
                 << ", which this line reads: a later build of this manifest would take the set's own files for files of the update; "
                    "build into a folder outside it\n";
    }
}

// Reads and packs every file of the manifest; warns, each at its line,
// about a folder the installation must have, data that does not pack, and
// an install name too long for the usual install folder.
std::vector<SourceFile> ReadSources(const Manifest& manifest, const std::vector<std::string>& baseNames, const DiskGeometry& geometry,
                                    const TimeZone& zone, Progress& progress, std::ostream& warnings)
{
    // Filled in manifest order, so that the index given to WarningFor and the one that Longest
    // returns also fit sources.
    std::vector<std::string> installNames;
    for (const ManifestFile& file : manifest.files)
        installNames.push_back(file.installName);
    const InstallFolders installFolders(installNames);
    std::vector<SourceFile> sources;
    sources.reserve(manifest.files.size());
    for (std::size_t i = 0; i < manifest.files.size(); ++i) {
        const ManifestFile& file = manifest.files[i];
        sources.emplace_back(file, WhereOf(manifest, file), baseNames[i], i, manifest.files.size(), geometry, zone, progress);
        // A warning never shares the progress line.
        for (const std::string& warning : {installFolders.WarningFor(i), sources[i].PackingGrows()}) {
            // An empty text means that there is nothing to warn about.
            if (warning.empty())
                continue;
            progress.Clear();
            warnings << sources[i].where << "warning: " << warning << "\n";
        }
    }
    progress.Clear();
    const InstallRoom room(manifest.appName.text, installNames);
    // Longest is used as an index only when there is a warning, so a manifest without files does
    // not reach into an empty list here.
    if (const std::string warning = room.Warning(); !warning.empty())
        warnings << sources[room.Longest()].where << "warning: " << warning << "\n";
    if (sources.empty())
        warnings << Where(manifest.name) << "warning: the manifest names no file: the update only asks and reports\n";
    return sources;
}

// The files each folder line gave, in their order, with their install names.
void ReportFolderLines(const Manifest& manifest, std::ostream& out)
{
    for (std::size_t i = 0; i < manifest.files.size(); ++i) {
        const ManifestFile& file = manifest.files[i];
        if (!file.FromFolderLine())
            continue;
        if (i == 0 || manifest.files[i - 1].line != file.line) {
            std::size_t count = 0;
            for (std::size_t j = i; j < manifest.files.size() && manifest.files[j].line == file.line; ++j)
                ++count;
            out << Where(manifest.name, file.line) << file.lineFile << " gives " << Counted(count, "file", "files") << ":\n";
        }
        out << "  " << file.belowFolder << " > " << Cp949ToUtf8(file.installName) << "\n";
    }
}

// What lies on which disk.
void Report(const BuildOptions& options, const DiskGeometry& geometry, const std::vector<SourceFile>& sources,
            const std::vector<ReadmeFile>& readmes, const DiskPlan& plan, const std::string& label, std::ostream& out)
{
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const SourceFile& source = sources[i];
        // A file in one piece is shown under the name that the plan gave it, which may include a
        // subfolder. A split file has a name for each part, so its undivided medium name stands
        // for all of them.
        const std::string& mediumName = plan.files[i].size() == 1 ? plan.files[i][0].mediumName : source.mediumName;
        out << "  " << SetPlan::DiskList(plan.files[i]) << ":" << mediumName << " > " << Cp949ToUtf8(source.file->installName) << "  "
            << Counted(source.data.size(), "byte", "bytes");
        if (source.packed) {
            // Adds up the placed parts instead of taking the size of packedData: the plan packs
            // each piece of a split file by itself, so the sum can differ from the file packed
            // whole.
            std::uint64_t packedTotal = 0;
            for (const PlacedPart& part : plan.files[i])
                packedTotal += part.size;
            out << ", packed " << Grouped(packedTotal);
        }
        if (plan.files[i].size() > 1)
            out << ", in " << Counted(plan.files[i].size(), "part", "parts");
        out << "\n";
    }
    for (const ReadmeFile& readme : readmes)
        out << "  " << readme.file->disk << ":" << readme.file->mediumName << "  " << Counted(readme.data.size(), "byte", "bytes")
            << ", to read, not installed\n";
    // Disks are numbered from 1, while the usage list starts at 0.
    for (int disk = 1; disk <= plan.diskCount; ++disk) {
        const DiskUsage& usage = plan.disks[static_cast<std::size_t>(disk - 1)];
        // The same disk shows as "disk 1" in one folder, as "disk1.img" for images and as "disk1/"
        // for disk folders.
        out << (options.oneDir ? "disk " : "disk") << disk << (options.oneDir ? "" : options.images ? ".img" : "/") << ": "
            << Counted(usage.usedBytes, "byte", "bytes");
        if (!geometry.Unlimited())
            out << " of " << Grouped(geometry.Clusters() * geometry.clusterSize) << ", " << usage.rootEntries << " of "
                << geometry.rootEntries << " root entries";
        out << "\n";
    }
    out << "wrote " << Counted(sources.size(), "file", "files")
        << (readmes.empty() ? std::string() : " and " + Counted(readmes.size(), "file to read", "files to read")) << " on " << Counted(static_cast<std::uint64_t>(plan.diskCount), "disk", "disks")
        << " into " << options.outDir
        << (options.oneDir ? std::string(" (one folder)") : options.images ? " (" + std::string(FormatOf(geometry)->name) + " images, label " + label + ")" : std::string())
        << "\n";
    if (!options.oneDir)
        out << "planned for " << DescribeGeometry(geometry) << ", noted in " << DiskNoteName << "\n";
}

} // namespace

// Nothing is written before SetWriter near the end, so a problem raised by a check leaves no
// half-made set. The manifest must stay alive and in place to the end, because the sources and the
// files to read point to its entries.
void BuildMedia(const BuildOptions& options, std::ostream& out, std::ostream& warnings)
{
    // An empty label is no mistake: it asks for one made from APPNAME further down. Only a label
    // that was given is held to the rules.
    if (const std::string problem = FloppyImage::LabelProblem(options.label); !options.label.empty() && !problem.empty())
        throw MediaError("the label '%s' %s", options.label.c_str(), problem.c_str());
    // The one list goes to ReadManifest and then to CheckFiles, so that the maker sees what both
    // of them found in a single run.
    std::vector<std::string> problems;
    const Manifest manifest = ReadManifest(options.manifest, &problems);
    for (const std::string& warning : manifest.warnings)
        warnings << warning << "\n";
    // Asked early, so that a folder that cannot be used is told before time is spent on reading
    // and packing.
    OutputFolder::CheckUsable(options.outDir);
    WarnOfOutputInFolderLines(manifest, options.outDir, warnings);
    const TimeZone zone(options.timeZone);
    // Folders given in the options replace the default one; they are not searched in addition to
    // it.
    const std::vector<std::string> programDirs =
        options.programDirs.empty() ? std::vector<std::string>{ShippingProgram::DefaultDir()} : options.programDirs;
    const ShippingProgram launcher(programDirs, "Corvell.exe", "launcher");
    const ShippingProgram engine(programDirs, "Brevant.bin", "engine");
    for (const ShippingProgram* program : {&launcher, &engine})
        FatTime::Check(Where(program->path), "the program", program->time, zone);

    // With everything in one folder and no disk size asked for, the default floppy geometry must
    // not limit the layout, so zeros take its place. When a size was given, the files are still
    // planned for such disks.
    const DiskGeometry geometry = options.oneDir && !options.diskSizeGiven ? DiskGeometry{0, 0} : options.geometry;
    std::vector<std::string> readNames;
    for (const ManifestReadFile& file : manifest.readFiles)
        readNames.push_back(file.mediumName);
    const std::vector<std::string> baseNames = MediumNameRule::Names(manifest.files, readNames);
    std::vector<ReadmeFile> readmes;
    // CheckFiles fills this list, and later steps use it only after the problems have been raised.
    readmes.reserve(manifest.readFiles.size());
    CheckFiles(manifest, baseNames, zone, readmes, problems);
    MediaProblems::RaiseAny(problems); // every bad line at once, before anything is read whole or written

    Progress progress;
    const std::vector<SourceFile> sources = ReadSources(manifest, baseNames, geometry, zone, progress, warnings);
    // SetPlan is built inside a check that Keep runs, so it needs a place that can stay empty when
    // its constructor raises. Its message then joins the name problems found just before it.
    std::optional<SetPlan> planned;
    {
        // The names that do not wait for the layout, told together with
        // what the plan finds: the files to read lie in the root, whole,
        // so they meet one another and the update's names on any layout.
        MediumNameBook book, readNames;
        for (const SourceFile& source : sources)
            Keep(problems, [&] { book.Add(source.mediumName, source); });
        for (const ReadmeFile& readme : readmes)
            Keep(problems, [&] { readNames.Add(readme); });
        Keep(problems, [&] { planned.emplace(manifest, sources, readmes, launcher, engine, geometry, progress); });
        MediaProblems::RaiseAny(problems);
    }
    // The plan is there at this point: had its constructor raised a MediaError, the problem would
    // have been raised above.
    const SetPlan& plan = *planned;
    {
        // A new book is needed because the plan may have changed the names: a split file lies
        // under one name for each part, and a moved one under its subfolder. These final names and
        // those of the files to read are checked against one another in one book.
        MediumNameBook book;
        for (std::size_t i = 0; i < sources.size(); ++i)
            for (const PlacedPart& part : plan.disks.files[i])
                Keep(problems, [&] { book.Add(part.mediumName, sources[i]); });
        for (const ReadmeFile& readme : readmes)
            Keep(problems, [&] { book.Add(readme); });
        // Short names are compared only when every name went into the book without a problem, as
        // the check needs the complete set of names.
        if (problems.empty())
            Keep(problems, [&] { book.CheckShortNames(); });
        MediaProblems::RaiseAny(problems);
    }

    // The newest time is taken from the programs, the sources and the files to read, so it depends
    // on the input files and not on when the build runs.
    HostTime newest = std::max(launcher.time, engine.time);
    for (const SourceFile& source : sources)
        newest = std::max(newest, source.time);
    for (const ReadmeFile& readme : readmes)
        newest = std::max(newest, readme.time);
    const std::string label = options.label.empty() ? FloppyImage::Label(manifest.appName.text) : options.label;
    // Writing comes before both reports: if it raises, no report claims a set that was not made.
    SetWriter(options, geometry, zone, progress).Write(plan, sources, readmes, launcher, engine, label, newest);
    ReportFolderLines(manifest, out);
    Report(options, geometry, sources, readmes, plan.disks, label, out);
}
