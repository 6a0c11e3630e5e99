#include "tools/update-media/build/Build.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

#include "common/Format.h"
#include "tools/update-media/pack/BuildPack.h"
#include "tools/update-media/commands/Commands.h"
#include "tools/update-media/base/Cp949.h"
#include "tools/update-media/format/DiskFormat.h"
#include "tools/update-media/image/FloppyImage.h"
#include "tools/update-media/manifest/InstallFolders.h"
#include "tools/update-media/commands/MakersGuide.h"
#include "tools/update-media/manifest/Manifest.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/build/OutputFolder.h"
#include "tools/update-media/base/Progress.h"
#include "tools/update-media/base/ScratchFolder.h"
#include "tools/update-media/image/TimeZone.h"
#include "tools/update-media/verify/Verify.h"

#ifdef _WIN32
#include "common/Platform.h"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* LauncherName = "Corvell.exe";
constexpr const char* EngineName = "Brevant.bin";
constexpr const char* InfoName = "Corvell.fix";
constexpr std::uint64_t MaxFileSize = 0xFFFFFFFFull; // sizes are 32-bit on the medium and in the engine
constexpr std::size_t MaxInfoLine = 259;

// One file of the manifest, read and packed as the build decided.
struct Source {
    const ManifestFile* file = nullptr;
    std::string where;      // "manifest:line: "
    std::string data;       // the new file's bytes
    HostTime time;
    std::string baseName;   // the name on the medium before packing
    bool packed = false;
    std::string packedData; // the whole file packed, when packed
    std::string mediumName; // the whole file's name on the medium
};

struct Program {
    std::string name;
    std::string path;
    std::string data;
    HostTime time;
};

std::string LastPart(const std::string& name)
{
    const auto slash = name.rfind('\\');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string HostName(const std::string& mediumName)
{
    std::string host = mediumName;
    std::replace(host.begin(), host.end(), '\\', '/');
    return host;
}

// The name a file gets on the medium before packing: the one the manifest
// gives, else the install name's last part when every file system and
// code page carries it unchanged (printable ASCII), else F001 and so on.
std::string BaseName(const ManifestFile& file, std::size_t index)
{
    if (!file.mediumName.empty())
        return file.mediumName;
    const std::string last = LastPart(file.installName);
    if (IsPrintableAscii(last) && NameProblem(last).empty())
        return last;
    std::string extension;
    const auto dot = last.rfind('.');
    if (dot != std::string::npos && last.size() - dot <= 4 && IsPrintableAscii(last.substr(dot)))
        extension = last.substr(dot);
    char name[16];
    FormatText(name, sizeof name, "F%03u", static_cast<unsigned>(index + 1));
    return name + extension;
}

bool IsReservedName(const std::string& upper)
{
    if (upper == "CORVELL.EXE" || upper == "BREVANT.BIN" || upper == "CORVELL.FIX")
        return true;
    // a disk marker: DISK, digits, .FIX
    if (upper.size() < 9 || upper.compare(0, 4, "DISK") != 0 || upper.compare(upper.size() - 4, 4, ".FIX") != 0)
        return false;
    const std::string digits = upper.substr(4, upper.size() - 8);
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Every name on the medium is unique without regard to case, is no name the
// programs use, and no file stands where another needs a folder.
class NameBook {
public:
    void Add(const std::string& name, const Source& source)
    {
        const std::string upper = UpperAscii(name);
        if (IsReservedName(upper))
            throw MediaError("%s%s would lie on the medium as %s, a name that the update itself uses: give it another medium name",
                             source.where.c_str(), Cp949ToUtf8(source.file->installName).c_str(), name.c_str());
        if (auto it = names.find(upper); it != names.end())
            Collide(name, *it->second, source);
        names[upper] = &source;
        for (auto slash = upper.find('\\'); slash != std::string::npos; slash = upper.find('\\', slash + 1))
            folders[upper.substr(0, slash)] = &source;
        if (auto it = folders.find(upper); it != folders.end())
            throw MediaError("%s%s lies where line %d needs a folder of that name on the medium",
                             source.where.c_str(), name.c_str(), it->second->file->line);
        for (const auto& folder : folders)
            if (auto it = names.find(folder.first); it != names.end())
                throw MediaError("%sthe folder %s on the medium is also the name of the file on line %d",
                                 folder.second->where.c_str(), folder.first.c_str(), it->second->file->line);
    }

private:
    [[noreturn]] static void Collide(const std::string& name, const Source& first, const Source& second)
    {
        std::string hint = "give one of them another medium name";
        if (first.packed || second.packed)
            hint += ", or mark one 'no' so that it is not packed";
        throw MediaError("%s%s (line %d) and %s (line %d) would both lie on the medium as %s: %s",
                         second.where.c_str(), Cp949ToUtf8(first.file->installName).c_str(), first.file->line,
                         Cp949ToUtf8(second.file->installName).c_str(), second.file->line, name.c_str(), hint.c_str());
    }

    std::map<std::string, const Source*> names;
    std::map<std::string, const Source*> folders;
};

std::string FindProgram(const std::vector<std::string>& dirs, const char* name, const char* subfolder)
{
    for (const std::string& dir : dirs) {
        for (const std::string& candidate : {dir + "/" + name, dir + "/" + subfolder + "/" + name}) {
            std::error_code error;
            if (fs::is_regular_file(HostPath(candidate), error))
                return candidate;
        }
    }
    std::string looked;
    for (const std::string& dir : dirs)
        looked += (looked.empty() ? "" : ", ") + dir;
    throw MediaError("%s is not in %s (nor in its %s folder): build the Windows programs (scripts/build-all) or name their folder with --programs",
                     name, looked.c_str(), subfolder);
}

// A new file's time goes onto the medium and, through the engine, onto the
// user's drive: a FAT drive holds local times from 1980 to 2107 alone.
void CheckFatTime(const std::string& where, const std::string& path, const HostTime& time, const TimeZone& zone)
{
    if (!zone.FatHolds(time.seconds))
        throw MediaError("%s%s is dated %s, which a FAT disk cannot hold (its times run from 1980 to 2107 in local time): "
                         "give the file a time within those years",
                         where.c_str(), path.c_str(), zone.Describe(time.seconds).c_str());
}

Program ReadProgram(const std::vector<std::string>& dirs, const char* name, const char* subfolder)
{
    Program program;
    program.name = name;
    program.path = FindProgram(dirs, name, subfolder);
    program.data = ReadHostFile(program.path);
    program.time = HostWriteTime(program.path);
    return program;
}

void ReadSource(Source& source, Progress& progress, std::size_t index, std::size_t count, const DiskGeometry& geometry,
                const TimeZone& zone)
{
    const ManifestFile& file = *source.file;
    try {
        std::error_code error;
        if (!fs::is_regular_file(HostPath(file.sourcePath), error)) {
            // "auto new/data.pak DATA.PAK": the '>' before the install name left out.
            const auto blank = file.writtenPath.find_last_of(' ');
            if (blank != std::string::npos && blank > 0 && blank + 1 < file.writtenPath.size()) {
                const char* pack = file.pack == PackChoice::Yes ? "yes" : file.pack == PackChoice::No ? "no" : "auto";
                std::string path = file.writtenPath.substr(0, blank);
                path.erase(path.find_last_not_of(' ') + 1);
                throw MediaError("%s: no such file; if %s is the name to install it as, the line lacks its '>': %s %s > %s",
                                 file.sourcePath.c_str(), file.writtenPath.substr(blank + 1).c_str(), pack, path.c_str(),
                                 file.writtenPath.substr(blank + 1).c_str());
            }
            throw MediaError("%s: no such file", file.sourcePath.c_str());
        }
        if (fs::file_size(HostPath(file.sourcePath), error) > MaxFileSize)
            throw MediaError("%s is larger than 4 GB, more than the engine handles", file.sourcePath.c_str());
        source.data = ReadHostFile(file.sourcePath);
        source.time = HostWriteTime(file.sourcePath);
        CheckFatTime("", file.sourcePath, source.time, zone);
    } catch (const MediaError& error) {
        throw MediaError("%s%s", source.where.c_str(), error.message);
    }

    source.baseName = BaseName(file, index);
    const bool looksPacked = source.baseName.back() == '_';
    if (file.pack == PackChoice::No && looksPacked)
        throw MediaError("%sits medium name %s ends in '_', so the engine would expand it: mark it 'yes' or 'auto', or give it another medium name",
                         source.where.c_str(), source.baseName.c_str());
    if (file.pack != PackChoice::No) {
        progress.Show("packing " + std::to_string(index + 1) + "/" + std::to_string(count) + " " + source.baseName +
                      " (" + Counted(source.data.size(), "byte", "bytes") + ")");
        // It restores to its name before packing; a name that ends in '_'
        // already (SETUP.EX_) to the name it is installed as.
        source.packedData = PackForMedium(source.data, SavedCharacter(PackedName(source.baseName),
                                                                      looksPacked ? LastPart(file.installName) : source.baseName));
        source.packed = file.pack == PackChoice::Yes || looksPacked ||
                        geometry.ClustersOf(source.packedData.size()) < geometry.ClustersOf(source.data.size());
        if (!source.packed)
            source.packedData.clear();
    }
    source.mediumName = source.packed ? PackedName(source.baseName) : source.baseName;
}

// Said when packing was asked for and the data does not pack: packed, it
// is larger than it is.
std::string PackingGrows(const Source& source)
{
    if (!source.packed || source.packedData.size() <= source.data.size())
        return std::string();
    const std::string grows = source.file->writtenPath + " does not pack: packed, it grows from " + Grouped(source.data.size()) + " to " +
                              Counted(source.packedData.size(), "byte", "bytes");
    if (source.baseName.back() == '_')
        return grows + ", and its medium name " + source.baseName + " ends in '_', so it must be packed";
    return grows + "; 'auto' would copy it as it is";
}

std::string DiskList(const std::vector<PlacedPart>& parts)
{
    std::string list;
    for (const PlacedPart& part : parts)
        list += (list.empty() ? "" : "+") + std::to_string(part.disk);
    return list;
}

// The info file, in code page 949, with CR LF line ends.
std::string InfoText(const Manifest& manifest, const std::vector<Source>& sources, const std::vector<std::vector<PlacedPart>>& placement)
{
    std::string text = "; ZEMA update info, made by update-media build\r\n";
    auto key = [&](const char* name, const ManifestValue& value) {
        if (value.Given())
            text += std::string(name) + "=" + value.text + "\r\n";
    };
    key("APPNAME", manifest.appName);
    key("REGISTRY", manifest.registry);
    key("ZELVANREGISTRY", manifest.zelvanRegistry);
    key("MODE", manifest.mode);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& source = sources[i];
        std::string line = DiskList(placement[i]) + ":" + source.mediumName;
        if (placement[i].size() > 1 || source.packed || source.mediumName != source.file->installName)
            line += ">" + source.file->installName;
        if (line.size() > MaxInfoLine)
            throw MediaError("%sits line in the info file would be longer than the 259 bytes the engine reads: shorten the install or medium name",
                             source.where.c_str());
        text += line + "\r\n";
    }
    return text;
}

std::string PartData(const Source& source, const PlacedPart& part, int i, bool whole)
{
    if (whole)
        return source.packed ? source.packedData : source.data;
    const std::string piece = source.data.substr(part.offset, part.length);
    if (!source.packed)
        return piece;
    // Each part is packed by itself, restoring to the name of its copy in
    // the temp folder (DATA.PA1_ to DATA.PA1).
    return PackForMedium(piece, SavedCharacter(part.mediumName, TempPartName(source.mediumName, i)));
}

void MakeFolder(const std::string& path)
{
    std::error_code error;
    fs::create_directories(HostPath(path), error);
    if (error)
        throw MediaError("%scannot make the folder: %s", Where(path).c_str(), error.message().c_str());
}

void WriteFile(const std::string& folder, const std::string& mediumName, const std::string& data, const HostTime& time)
{
    const std::string path = folder + "/" + HostName(mediumName);
    const auto slash = path.rfind('/');
    MakeFolder(path.substr(0, slash));
    WriteHostFile(path, data, time.seconds, time.nanoseconds);
}

void CheckOutDir(const std::string& outDir)
{
    std::error_code error;
    const fs::path path = HostPath(outDir);
    if (!fs::exists(path, error))
        return;
    if (!fs::is_directory(path, error))
        throw MediaError("%sis not a folder", Where(outDir).c_str());
    if (fs::directory_iterator(path, error) != fs::directory_iterator())
        throw MediaError("%sthe output folder is not empty: give a new or an empty folder", Where(outDir).c_str());
}

} // namespace

std::string DefaultProgramDir()
{
#ifdef _WIN32
    // The Windows build of the tool ships beside the programs.
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string self = length > 0 && length < sizeof path ? std::string(path, length) : std::string(".");
    const auto slash = self.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
#else
    // Installed (cmake --install): bin/update-media finds them in
    // share/zema-update/ of the same prefix; else in the build it was made by.
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path installed = (self.parent_path() / UPDATE_MEDIA_INSTALLED_PROGRAMS).lexically_normal();
        if (fs::is_regular_file(installed / LauncherName, error))
            return Utf8Of(installed);
    }
#if defined(UPDATE_MEDIA_PROGRAMS)
    return UPDATE_MEDIA_PROGRAMS;
#else
    return "build/mingw-i686";
#endif
#endif
}

void BuildMedia(const BuildOptions& options, std::ostream& out, std::ostream& warnings)
{
    const Manifest manifest = ReadManifest(options.manifest);
    for (const std::string& warning : manifest.warnings)
        warnings << warning << "\n";
    CheckOutDir(options.outDir);
    const TimeZone zone(options.timeZone);
    const std::vector<std::string> programDirs = options.programDirs.empty() ? std::vector<std::string>{DefaultProgramDir()} : options.programDirs;
    const Program launcher = ReadProgram(programDirs, LauncherName, "launcher");
    const Program engine = ReadProgram(programDirs, EngineName, "engine");
    for (const Program* program : {&launcher, &engine})
        CheckFatTime(Where(program->path), "the program", program->time, zone);

    const DiskGeometry geometry = options.oneDir && !options.diskSizeGiven ? DiskGeometry{0, 0} : options.geometry;
    Progress progress;

    std::vector<Source> sources(manifest.files.size());
    std::vector<std::string> installNames;
    for (const ManifestFile& file : manifest.files)
        installNames.push_back(file.installName);
    const InstallFolders installFolders(installNames);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        sources[i].file = &manifest.files[i];
        sources[i].where = Where(manifest.name, manifest.files[i].line);
        ReadSource(sources[i], progress, i, sources.size(), geometry, zone);
        // A warning never shares the progress line.
        if (const std::string warning = installFolders.WarningFor(i); !warning.empty()) {
            progress.Clear();
            warnings << sources[i].where << "warning: " << warning << "\n";
        }
        if (const std::string warning = PackingGrows(sources[i]); !warning.empty()) {
            progress.Clear();
            warnings << sources[i].where << "warning: " << warning << "\n";
        }
    }
    progress.Clear();
    if (sources.empty())
        warnings << Where(manifest.name) << "warning: the manifest names no file: the update only asks and reports\n";
    {
        NameBook book;
        for (const Source& source : sources)
            book.Add(source.mediumName, source);
    }

    std::vector<PlanInput> inputs;
    for (const Source& source : sources) {
        PlanInput input;
        input.mediumName = source.mediumName;
        input.plainSize = source.data.size();
        input.size = source.packed ? source.packedData.size() : source.data.size();
        input.packed = source.packed;
        input.splittable = source.mediumName.find('\\') == std::string::npos;
        input.where = source.where;
        inputs.push_back(input);
    }
    std::map<std::tuple<std::size_t, std::uint64_t, std::uint64_t>, std::uint64_t> packedSizes;
    const PackedSizeFunction packedSize = [&](std::size_t i, std::uint64_t offset, std::uint64_t length) {
        const auto key = std::make_tuple(i, offset, length);
        if (auto it = packedSizes.find(key); it != packedSizes.end())
            return it->second;
        progress.Show("cutting " + sources[i].mediumName + ": trying " + Counted(length, "byte", "bytes") + " from " + Grouped(offset));
        const std::uint64_t size = PackForMedium(sources[i].data.substr(offset, length), '0').size();
        packedSizes[key] = size;
        return size;
    };

    // The info file's size depends on the disk lists, which depend on the
    // room it leaves on disk 1: plan with room for it until it fits.
    std::vector<std::vector<PlacedPart>> onDisk1(sources.size(), std::vector<PlacedPart>(1, PlacedPart{1, "", 0, 0, 0}));
    std::uint64_t infoRoom = InfoText(manifest, sources, onDisk1).size();
    DiskPlan plan;
    std::string info;
    for (;;) {
        const std::vector<FixedFile> fixed = {{LauncherName, launcher.data.size()}, {EngineName, engine.data.size()}, {InfoName, infoRoom}};
        plan = PlanDisks(geometry, fixed, inputs, packedSize);
        info = InfoText(manifest, sources, plan.files);
        if (geometry.ClustersOf(info.size()) <= geometry.ClustersOf(infoRoom))
            break;
        infoRoom = info.size();
    }
    {
        NameBook book;
        for (std::size_t i = 0; i < sources.size(); ++i)
            for (const PlacedPart& part : plan.files[i])
                book.Add(part.mediumName, sources[i]);
    }

    // Write: the markers and the info file carry the newest source's time,
    // so that the same input always gives the same media.
    HostTime newest = std::max(launcher.time, engine.time);
    for (const Source& source : sources)
        newest = std::max(newest, source.time);
    // Written into a work folder, put in place when all went well.
    OutputFolder output(options.outDir);
    const std::string outDir = output.Path();
    // Images are made from disk folders in a work folder beside them.
    std::unique_ptr<ScratchFolder> staging;
    if (options.images)
        staging = std::make_unique<ScratchFolder>(outDir);
    const std::string diskRoot = staging ? staging->Path() : outDir;
    auto folderOf = [&](int disk) { return options.oneDir ? diskRoot : diskRoot + "/disk" + std::to_string(disk); };
    for (int disk = 1; disk <= plan.diskCount; ++disk) {
        MakeFolder(folderOf(disk));
        WriteFile(folderOf(disk), MarkerName(disk), std::string(), newest);
    }
    WriteFile(folderOf(1), LauncherName, launcher.data, launcher.time);
    WriteFile(folderOf(1), EngineName, engine.data, engine.time);
    WriteFile(folderOf(1), InfoName, info, newest);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::vector<PlacedPart>& parts = plan.files[i];
        for (std::size_t p = 0; p < parts.size(); ++p) {
            progress.Show("writing " + parts[p].mediumName + " on disk " + std::to_string(parts[p].disk));
            WriteFile(folderOf(parts[p].disk), parts[p].mediumName,
                      PartData(sources[i], parts[p], static_cast<int>(p) + 1, parts.size() == 1), sources[i].time);
        }
    }
    progress.Clear();

    // What was written must pass verify, as the engine reads it.
    {
        VerifyOptions verify;
        verify.dirs = {diskRoot};
        verify.checkDiskSize = !geometry.Unlimited();
        verify.geometry = geometry;
        verify.quiet = true;
        std::ostringstream ignored, problems;
        if (VerifyMedia(verify, ignored, problems).errors > 0)
            throw MediaError("the media written to %s do not pass verify (a fault of update-media itself):\n%s", options.outDir.c_str(),
                             output.Shown(problems.str()).c_str());
    }
    if (staging) {
        const DiskFormat& format = *FormatOf(geometry);
        const std::string label = FloppyImage::Label(manifest.appName.text);
        for (int disk = 1; disk <= plan.diskCount; ++disk) {
            progress.Show("making disk" + std::to_string(disk) + ".img");
            const std::string image = outDir + "/disk" + std::to_string(disk) + ".img";
            // The serial number comes from the time as well, so the same input gives the same images.
            const std::uint32_t serial = static_cast<std::uint32_t>(newest.seconds) ^ (static_cast<std::uint32_t>(disk) << 24);
            try {
                FloppyImage::Make(image, format, label, serial, newest.seconds, zone);
                FloppyImage::Fill(image, folderOf(disk), newest.seconds, zone);
            } catch (const MediaError& error) {
                throw MediaError("%s", output.Shown(error.message).c_str());
            }
        }
        progress.Clear();
        staging.reset();
        VerifyOptions verify;
        verify.dirs = {outDir};
        verify.checkDiskSize = true;
        verify.geometry = geometry;
        verify.quiet = true;
        std::ostringstream ignored, problems;
        if (VerifyMedia(verify, ignored, problems).errors > 0)
            throw MediaError("the images written to %s do not pass verify (a fault of update-media itself):\n%s", options.outDir.c_str(),
                             output.Shown(problems.str()).c_str());
    }
    if (!options.oneDir)
        WriteDiskNote(outDir, geometry, zone.Name(), newest);
    output.Commit();

    // The report.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& source = sources[i];
        out << "  " << DiskList(plan.files[i]) << ":" << source.mediumName << " > " << Cp949ToUtf8(source.file->installName) << "  "
            << Counted(source.data.size(), "byte", "bytes");
        if (source.packed) {
            std::uint64_t packedTotal = 0;
            for (const PlacedPart& part : plan.files[i])
                packedTotal += part.size;
            out << ", packed " << Grouped(packedTotal);
        }
        if (plan.files[i].size() > 1)
            out << ", in " << Counted(plan.files[i].size(), "part", "parts");
        out << "\n";
    }
    for (int disk = 1; disk <= plan.diskCount; ++disk) {
        const DiskUsage& usage = plan.disks[static_cast<std::size_t>(disk - 1)];
        out << (options.oneDir ? "disk " : "disk") << disk << (options.oneDir ? "" : options.images ? ".img" : "/") << ": "
            << Counted(usage.usedBytes, "byte", "bytes");
        if (!geometry.Unlimited())
            out << " of " << Grouped(geometry.Clusters() * geometry.clusterSize) << ", " << usage.rootEntries << " of "
                << geometry.rootEntries << " root entries";
        out << "\n";
    }
    out << "wrote " << Counted(sources.size(), "file", "files") << " on " << Counted(static_cast<std::uint64_t>(plan.diskCount), "disk", "disks") << " into "
        << options.outDir << (options.oneDir ? std::string(" (one folder)") : options.images ? " (" + std::string(FormatOf(geometry)->name) + " images)" : std::string())
        << "\n";
    if (!options.oneDir)
        out << "planned for " << DescribeGeometry(geometry) << ", noted in " << DiskNoteName << "\n";
}

namespace {

const char* const BuildUsage =
    "usage: update-media build MANIFEST OUTDIR [--disk FORMAT | --disk-size BYTES] [--root-entries N]\n"
    "                          [--images | --one-dir] [--programs DIR]... [--time-zone ZONE]\n"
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

bool ParseNumber(const std::string& text, std::uint64_t& value)
{
    if (text.empty() || text.size() > 12 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stoull(text);
    return true;
}

int Usage(const char* problem)
{
    std::fprintf(stderr, "update-media build: %s\n", problem);
    std::fprintf(stderr, "usage: update-media build MANIFEST OUTDIR [--disk FORMAT | --disk-size BYTES] [--root-entries N]\n"
                         "                          [--images | --one-dir] [--programs DIR]... [--time-zone ZONE]\n");
    return 2;
}

} // namespace

int RunBuild(const std::vector<std::string>& args)
{
    BuildOptions options;
    std::vector<std::string> positional;
    bool formatGiven = false, rootEntriesGiven = false;
    int rootEntries = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::printf(BuildUsage, DefaultProgramDir().c_str(), MakersGuidePath().c_str());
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
            options.geometry = format->geometry;
            formatGiven = true;
        } else if (arg == "--disk-size" || arg == "--root-entries" || arg == "--programs" || arg == "--time-zone") {
            if (i + 1 == args.size())
                return Usage((arg + " needs a value").c_str());
            const std::string& value = args[++i];
            std::uint64_t number = 0;
            if (arg == "--programs") {
                options.programDirs.push_back(value);
            } else if (arg == "--time-zone") {
                options.timeZone = value;
            } else if (!ParseNumber(value, number)) {
                return Usage((arg + " takes a number, not '" + value + "'").c_str());
            } else if (arg == "--disk-size") {
                if (number < 4 * ClusterSize)
                    return Usage("--disk-size is less than 2048 bytes");
                if (const DiskFormat* format = FormatWithRawSize(number))
                    return Usage(("--disk-size is the data area, and " + std::to_string(number) + " is the raw size of a " + format->name +
                                  " floppy, whose data area is " + std::to_string(format->geometry.bytes) + " bytes: give --disk " +
                                  format->name)
                                     .c_str());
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
    if (options.diskSizeGiven && !formatGiven)
        options.geometry.rootEntries = FloppyRootEntries;
    if (rootEntriesGiven)
        options.geometry.rootEntries = rootEntries;
    if (options.images && options.oneDir)
        return Usage("--images makes one image a disk: it does not go with --one-dir");
    if (options.images && FormatOf(options.geometry) == nullptr)
        return Usage(("--images makes images of the floppy formats " + DiskFormatNames() +
                      " as they are: give --disk, without --disk-size or --root-entries")
                         .c_str());
    options.manifest = positional[0];
    options.outDir = positional[1];
    try {
        BuildMedia(options, std::cout, std::cerr);
    } catch (const MediaError& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "update-media build: %s\n", error.message);
        return 1;
    }
    return 0;
}

static const CommandRegistration registration{"build", RunBuild, "make update media from a manifest"};
