#include "tools/update-media/format/DiskPlan.h"

#include <algorithm>
#include <filesystem>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/format/FatName.h"

namespace {

// Bytes of one entry in a FAT folder.
constexpr std::uint64_t EntrySize = 32;

// A path that ends in a backslash gives an empty last part ("A\B\" gives A, B and ""), by which
// Apply knows a folder alone. There is always at least one part, so back() can be used on the
// result.
std::vector<std::string> Components(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto slash = path.find('\\', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            return parts;
        start = slash + 1;
    }
}

} // namespace

// Books the file without checking any limit; callers compare with WithinLimits. A folder is booked
// when first met, but a file is booked anew at each call, so the same path given twice counts
// twice.
void FatDisk::Apply(const std::string& path, std::uint64_t size)
{
    const std::vector<std::string> parts = Components(path);
    std::string parent; // "" is the root
    auto addEntries = [&](const std::string& folder, int entries) {
        if (folder.empty())
            rootEntries += entries;
        else
            folders[folder] += static_cast<std::uint64_t>(entries);
    };
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        // Capitals make "Data" and "DATA" one folder, booked once.
        const std::string key = parent + (parent.empty() ? "" : "\\") + UpperAscii(parts[i]);
        if (folders.find(key) == folders.end()) {
            addEntries(parent, FatName::Entries(parts[i]));
            folders[key] = 2; // "." and ".."
        }
        parent = key;
    }
    if (parts.back().empty())
        return; // "FOLDER\\": the folder alone
    addEntries(parent, FatName::Entries(parts.back()));
    fileClusters += geometry.ClustersOf(size);
}

std::uint64_t FatDisk::UsedClusters() const
{
    std::uint64_t clusters = fileClusters;
    // A folder below the root lies in the data area and grows with its entries: at 32 bytes each,
    // 16 fill a 512-byte cluster and a 17th no longer fits it. The root folder is not among these,
    // as it has a limit of its own.
    for (const auto& folder : folders)
        clusters += std::max<std::uint64_t>(1, geometry.ClustersOf(folder.second * EntrySize));
    return clusters;
}

bool FatDisk::WithinLimits() const
{
    // The two limits are independent: many small files can use up the root entries while clusters
    // are still free.
    return geometry.Unlimited() || (rootEntries <= geometry.rootEntries && UsedClusters() <= geometry.Clusters());
}

bool FatDisk::Fits(const std::string& path, std::uint64_t size) const
{
    if (geometry.Unlimited())
        return true;
    // Tried on a copy, so that the clusters of any new folders and of folders that grow are
    // counted too while this disk stays as it is.
    FatDisk trial = *this;
    trial.Apply(path, size);
    return trial.WithinLimits();
}

void FatDisk::Add(const std::string& path, std::uint64_t size)
{
    // Checked before anything is booked, so the disk is unchanged when this raises.
    if (!Fits(path, size))
        throw MediaError("%s (%s) does not fit the disk", path.c_str(), Counted(size, "byte", "bytes").c_str());
    Apply(path, size);
}

// The bytes left for the contents of a file of this name, once its entries and any new folders are
// booked: 3 free clusters of 512 bytes give 1536. The result is 0 when only the name fits, and -1
// when not even that does.
std::int64_t FatDisk::Room(const std::string& path) const
{
    if (geometry.Unlimited())
        return INT64_MAX;
    FatDisk trial = *this;
    trial.Apply(path, 0);
    if (!trial.WithinLimits())
        return -1;
    return static_cast<std::int64_t>((geometry.Clusters() - trial.UsedClusters()) * geometry.clusterSize);
}

FatDisk MeasureFolder(const std::string& folder, const DiskGeometry& geometry)
{
    namespace fs = std::filesystem;
    FatDisk disk(geometry);
    std::error_code error;
    const fs::path root = HostPath(folder);
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        std::string name = Utf8Of(it->path().lexically_relative(root));
        // Host paths are turned to the backslashes that separate folders on the medium.
        std::replace(name.begin(), name.end(), '/', '\\');
        if (it->is_directory(error))
            disk.Count(name + "\\", 0); // the folder alone
        else
            disk.Count(name, it->file_size(error));
    }
    if (error)
        throw MediaError("%scannot read the folder: %s", Where(folder).c_str(), error.message().c_str());
    return disk;
}

std::string PackedName(const std::string& name)
{
    if (!name.empty() && name.back() == '_')
        return name; // already named as packed
    const auto slash = name.rfind('\\');
    // Only the last part is searched for a dot, so one in a folder's name is not taken for an
    // extension.
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    const auto dot = last.rfind('.');
    const std::size_t extension = dot == std::string::npos ? 0 : last.size() - dot - 1;
    // README becomes README_ and A.C becomes A.C_, but README.TXT becomes README.TX_: from three
    // characters of extension on, the last one is replaced.
    if (dot == std::string::npos || extension < 3)
        return name + "_";
    return name.substr(0, name.size() - 1) + "_";
}

// The number goes before a final '_', which stays last: part 1 of DATA.PA_ is DATA.PA1_, and part
// 2 of DATA.PAK is DATA.PAK2.
std::string PartName(const std::string& name, int i)
{
    if (!name.empty() && name.back() == '_')
        return name.substr(0, name.size() - 1) + std::to_string(i) + "_";
    return name + std::to_string(i);
}

// PartName's result without the final '_': DATA.PA1 for part 1 of DATA.PA_. For other names the
// two agree.
std::string TempPartName(const std::string& name, int i)
{
    if (!name.empty() && name.back() == '_')
        return name.substr(0, name.size() - 1) + std::to_string(i);
    return name + std::to_string(i);
}

std::string MarkerName(int disk) { return "disk" + std::to_string(disk) + ".fix"; }

std::string DefaultFolderName(int n) { return "SUB" + std::to_string(n); }

namespace {

constexpr std::size_t NoInput = SIZE_MAX;

// A file or part as it lies on one disk of the plan.
struct Placed {
    std::string name; // without the subfolder
    std::uint64_t size = 0;
    bool movable = false; // may move into the disk's subfolder
    bool inFolder = false;
    std::size_t input = NoInput; // NoInput: a marker, fixed or reserved file
    std::size_t part = 0;
};

struct PlannedDisk {
    explicit PlannedDisk(const DiskGeometry& geometry) : fat(geometry) {}
    std::vector<Placed> files;
    std::string folder; // its subfolder; empty while it has none
    FatDisk fat;        // what the files take
    std::string PathOf(const Placed& file) const { return file.inFolder ? folder + "\\" + file.name : file.name; }
};

class Planner {
public:
    Planner(const DiskGeometry& geometry, const std::vector<PlanInput>& inputs, const PackedSizeFunction& packedSize,
            const std::vector<ReservedFile>& reserved, const FolderNameFunction& folderName)
        : geometry(geometry), inputs(inputs), packedSize(packedSize), reserved(reserved), folderName(folderName)
    {
    }

    DiskPlan Run(const std::vector<FixedFile>& disk1Files)
    {
        NewDisk();
        for (const FixedFile& file : disk1Files) {
            if (!Add(Placed{file.name, file.size}))
                throw MediaError("%s (%s) does not fit on disk 1 beside the other files that disk 1 must hold",
                                 file.name.c_str(), Counted(file.size, "byte", "bytes").c_str());
            fresh = false;
        }
        Reserve();
        for (std::size_t i = 0; i < inputs.size(); ++i)
            plan.files.push_back(Place(i));
        plan.diskCount = static_cast<int>(disks.size());
        for (const ReservedFile& file : reserved)
            if (file.disk > plan.diskCount)
                throw MediaError("%s%s is for disk %d, but the set has %s", file.where.c_str(), file.name.c_str(), file.disk,
                                 Counted(static_cast<std::uint64_t>(plan.diskCount), "disk", "disks").c_str());
        for (const PlannedDisk& disk : disks) {
            for (const Placed& file : disk.files)
                if (file.input != NoInput)
                    plan.files[file.input][file.part].mediumName = disk.PathOf(file);
            plan.disks.push_back(DiskUsage{disk.fat.UsedBytes(), disk.fat.RootEntriesUsed()});
        }
        return plan;
    }

private:
    int Disk() const { return static_cast<int>(disks.size()); }

    // The newest disk with file added in its root where the root lacks the
    // entries for it: its latest movable files move into its subfolder
    // until the root has them. False when they cannot be found or the
    // clusters do not hold it all.
    bool WithFilesMoved(const Placed& file, PlannedDisk& trial) const
    {
        trial = disks.back();
        trial.files.push_back(file);
        for (;;) {
            FatDisk fat(geometry);
            for (const Placed& placed : trial.files)
                fat.Count(trial.PathOf(placed), placed.size);
            if (fat.WithinLimits()) {
                trial.fat = fat;
                return true;
            }
            if (fat.RootEntriesUsed() <= geometry.rootEntries || fat.UsedBytes() > geometry.Clusters() * geometry.clusterSize)
                return false; // short of clusters: moving files adds clusters, never frees any
            const auto last = std::find_if(trial.files.rbegin(), trial.files.rend(), [](const Placed& f) { return f.movable && !f.inFolder; });
            if (last == trial.files.rend())
                return false;
            last->inFolder = true;
            if (trial.folder.empty())
                trial.folder = folderName(folders + 1);
        }
    }

    bool Add(const Placed& file)
    {
        PlannedDisk& disk = disks.back();
        if (disk.fat.Fits(file.name, file.size)) {
            disk.fat.Add(file.name, file.size);
            disk.files.push_back(file);
            return true;
        }
        // Where the disk has its subfolder, a movable file that the root has
        // no entries for is the first to move there.
        if (file.movable && !disk.folder.empty()) {
            Placed moved = file;
            moved.inFolder = true;
            if (!disk.fat.Fits(disk.PathOf(moved), moved.size))
                return false;
            disk.fat.Add(disk.PathOf(moved), moved.size);
            disk.files.push_back(moved);
            return true;
        }
        PlannedDisk trial(geometry);
        if (!WithFilesMoved(file, trial))
            return false;
        if (disk.folder.empty() && !trial.folder.empty())
            ++folders;
        disk = std::move(trial);
        return true;
    }

    // The largest size, in whole clusters, that a part named name could
    // have and still fit the newest disk; -1 when the root has no entries
    // for it.
    std::int64_t Room(const std::string& name) const
    {
        const std::int64_t room = disks.back().fat.Room(name);
        if (room >= 0)
            return room;
        PlannedDisk trial(geometry);
        if (!WithFilesMoved(Placed{name, 0}, trial))
            return -1;
        return static_cast<std::int64_t>(geometry.Clusters() * geometry.clusterSize - trial.fat.UsedBytes());
    }

    void NewDisk()
    {
        disks.emplace_back(geometry);
        if (!Add(Placed{MarkerName(Disk()), 0}))
            throw MediaError("%s does not fit an empty disk", MarkerName(Disk()).c_str());
        fresh = true;
        if (Disk() > 1)
            Reserve();
    }

    // The reserved files of the newest disk. A disk that holds one is not
    // fresh: a file that does not fit beside it may still fit the next.
    void Reserve()
    {
        for (const ReservedFile& file : reserved) {
            if (file.disk != Disk())
                continue;
            if (!Add(Placed{file.name, file.size}))
                throw MediaError("%s%s (%s) does not fit on disk %d beside the files that disk %d must hold", file.where.c_str(),
                                 file.name.c_str(), Counted(file.size, "byte", "bytes").c_str(), file.disk, file.disk);
            fresh = false;
        }
    }

    [[noreturn]] void Fail(const PlanInput& input, const std::string& what) const
    {
        throw MediaError("%s%s %s", input.where.c_str(), input.mediumName.c_str(), what.c_str());
    }

    std::vector<PlacedPart> Place(std::size_t index)
    {
        const PlanInput& input = inputs[index];
        std::vector<PlacedPart> parts;
        std::uint64_t offset = 0;
        for (;;) {
            if (parts.empty() && Add(Placed{input.mediumName, input.size, input.movable, false, index, 0})) {
                fresh = false;
                return {PlacedPart{Disk(), input.mediumName, 0, input.plainSize, input.size}};
            }
            if (!input.splittable) {
                if (fresh)
                    Fail(input, "does not fit an empty disk, and " +
                                    (input.whyWhole.empty() ? "a file in a folder on the medium cannot be split: give it a medium name without a folder"
                                                            : input.whyWhole));
                NewDisk();
                continue;
            }
            if (static_cast<int>(parts.size()) == MaxParts)
                Fail(input, "would need more than 19 parts: make the disks larger (--disk or --disk-size)");
            // A part lies in the root: the engine names its copy in the
            // temp folder after its name on the medium.
            const std::string name = PartName(input.mediumName, static_cast<int>(parts.size()) + 1);
            const std::int64_t room = Room(name);
            std::uint64_t length = 0;
            std::uint64_t size = 0;
            if (room > 0)
                Cut(index, offset, static_cast<std::uint64_t>(room), length, size);
            if (parts.empty() && length == input.plainSize)
                length = 0; // a "split" into one part would not be a split: try whole on the next disk
            if (length == 0) {
                if (fresh)
                    Fail(input, "does not fit: an empty disk has no room for even a part of it");
                NewDisk();
                continue;
            }
            if (!Add(Placed{name, size, false, false, index, parts.size()}))
                throw MediaError("%s%s (%s) does not fit the disk", input.where.c_str(), name.c_str(), Counted(size, "byte", "bytes").c_str());
            fresh = false;
            parts.push_back(PlacedPart{Disk(), name, offset, length, size});
            offset += length;
            if (offset == input.plainSize)
                return parts;
            NewDisk();
        }
    }

    // The longest piece from offset on that fits room bytes: length 0 when
    // none does.
    void Cut(std::size_t index, std::uint64_t offset, std::uint64_t room, std::uint64_t& length, std::uint64_t& size)
    {
        const PlanInput& input = inputs[index];
        const std::uint64_t rest = input.plainSize - offset;
        if (!input.packed) {
            length = std::min(rest, room);
            size = length;
            return;
        }
        auto sizeOf = [&](std::uint64_t n) { return packedSize(index, offset, n, Disk()); };
        // lo fits (with its size), hi does not; 0 fits trivially.
        std::uint64_t lo = 0, loSize = 0, hi = 0, hiSize = 0;
        // A first guess from the whole file's ratio, then widen until the
        // guess no longer fits (or takes all that is left).
        const double ratio = input.size > 0 ? static_cast<double>(input.plainSize) / static_cast<double>(input.size) : 1.0;
        std::uint64_t guess = std::min<std::uint64_t>(rest, std::max<std::uint64_t>(1, static_cast<std::uint64_t>(static_cast<double>(room) * ratio * 0.98)));
        for (;;) {
            const std::uint64_t s = sizeOf(guess);
            if (s > room) {
                hi = guess;
                hiSize = s;
                break;
            }
            lo = guess;
            loSize = s;
            if (guess == rest) {
                length = lo;
                size = loSize;
                return;
            }
            guess = std::min(rest, guess * 2);
        }
        // Narrow down: interpolate, and halve every other step so that a
        // poor guess costs little. Stop once lo fills its last cluster.
        for (int step = 0; hi - lo > 1 && step < 64; ++step) {
            if (lo > 0 && room - loSize < geometry.clusterSize)
                break;
            std::uint64_t probe;
            if (step % 2 == 0 && hiSize > loSize) {
                const double t = static_cast<double>(room - loSize) / static_cast<double>(hiSize - loSize);
                probe = lo + static_cast<std::uint64_t>(t * static_cast<double>(hi - lo));
            } else {
                probe = lo + (hi - lo) / 2;
            }
            probe = std::clamp<std::uint64_t>(probe, lo + 1, hi - 1);
            const std::uint64_t s = sizeOf(probe);
            if (s <= room) {
                lo = probe;
                loSize = s;
            } else {
                hi = probe;
                hiSize = s;
            }
        }
        length = lo;
        size = loSize;
    }

    DiskGeometry geometry;
    const std::vector<PlanInput>& inputs;
    const PackedSizeFunction& packedSize;
    const std::vector<ReservedFile>& reserved;
    const FolderNameFunction& folderName;
    std::vector<PlannedDisk> disks;
    int folders = 0; // the subfolders given out
    // Whether the newest disk holds nothing but its marker, so that a further disk would offer no
    // more room.
    bool fresh = true;
    DiskPlan plan;
};

} // namespace

DiskPlan PlanDisks(const DiskGeometry& geometry, const std::vector<FixedFile>& disk1Files,
                   const std::vector<PlanInput>& inputs, const PackedSizeFunction& packedSize,
                   const std::vector<ReservedFile>& reserved, const FolderNameFunction& folderName)
{
    return Planner(geometry, inputs, packedSize, reserved, folderName).Run(disk1Files);
}
