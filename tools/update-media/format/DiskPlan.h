// Laying an update's files out on disks, counted as a FAT file system
// counts: a file takes whole clusters (an empty one none), a folder takes at
// least one cluster of its own and grows by a cluster's worth of 32-byte
// entries, a name takes one directory entry when it is a short 8.3 name and
// more when it needs a long name (FatName), and the root holds a
// fixed number of entries, one of them kept for the disk's volume label (224
// on a 1.44 MB floppy). The layouts of the floppy formats are in DiskFormat.h.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

constexpr std::uint64_t ClusterSize = 512; // the cluster of a 1.44 MB floppy, and of sizes of one's own
constexpr std::uint64_t FloppyBytes = 1457664; // the data area of a 1.44 MB floppy
constexpr int FloppyRootEntries = 224;
constexpr int MaxParts = 19;

struct DiskGeometry {
    std::uint64_t bytes = FloppyBytes; // the data area; 0: no limit at all (one folder)
    int rootEntries = FloppyRootEntries; // the volume label's entry included
    std::uint64_t clusterSize = ClusterSize;
    bool Unlimited() const { return bytes == 0; }
    std::uint64_t Clusters() const { return bytes / clusterSize; }
    // The whole clusters that bytes of a file take.
    std::uint64_t ClustersOf(std::uint64_t size) const { return (size + clusterSize - 1) / clusterSize; }
};

// The clusters and entries in use on one disk.
class FatDisk {
public:
    // An empty disk: its root holds the volume label alone.
    explicit FatDisk(const DiskGeometry& geometry) : geometry(geometry), rootEntries(geometry.Unlimited() ? 0 : 1) {}

    // path is relative to the disk's root, folders separated by backslashes;
    // folders along it are made as needed (a path ending in a backslash makes
    // the folders alone). Names compare without regard to case.
    bool Fits(const std::string& path, std::uint64_t size) const;
    void Add(const std::string& path, std::uint64_t size); // raises MediaError when it does not fit
    // The largest size, in whole clusters, that a file at path could have and
    // still fit; -1 when the directory entries for it are not there.
    std::int64_t Room(const std::string& path) const;

    // Counts a file whether it fits or not (to measure a folder that exists).
    void Count(const std::string& path, std::uint64_t size) { Apply(path, size); }
    bool WithinLimits() const;

    std::uint64_t UsedBytes() const { return UsedClusters() * geometry.clusterSize; }
    int RootEntriesUsed() const { return rootEntries; }
    const DiskGeometry& Geometry() const { return geometry; }

private:
    void Apply(const std::string& path, std::uint64_t size);
    std::uint64_t UsedClusters() const;

    DiskGeometry geometry;
    std::uint64_t fileClusters = 0;
    int rootEntries;
    std::map<std::string, std::uint64_t> folders; // upper-case path -> entries in it, "." and ".." included
};

// Counts every file and folder below a folder of the maker's computer as if
// the folder were a disk's root. Raises MediaError when it cannot be read.
FatDisk MeasureFolder(const std::string& folder, const DiskGeometry& geometry);

// Names on the medium.
// The packed name of a file: its last character replaced by "_", or "_"
// added when its extension is shorter than three characters (README ->
// README_, X.C -> X.C_, DATA.PAK -> DATA.PA_); a name that ends in "_"
// already stays as it is.
std::string PackedName(const std::string& name);
// Part i (from 1) of a file that lies on the medium under name: "%s%d_" of the
// name without its final "_" for a packed file, "%s%d" of the name otherwise.
std::string PartName(const std::string& name, int i);
// The temp copy's name of part i: "%s%d" of the stem (packed) or of the name.
std::string TempPartName(const std::string& name, int i);
// "disk%d.fix".
std::string MarkerName(int disk);

// One file to lay out, in the order of the info file.
struct PlanInput {
    std::string mediumName;   // the whole file's name on the medium (packed name when packed)
    std::uint64_t size = 0;   // the whole file's size on the medium
    std::uint64_t plainSize = 0; // the bytes that parts are cut from
    bool packed = false;      // parts are packed each by itself
    bool splittable = true;   // false: it may only lie whole on one disk
    // Why it may not be cut, said when it must be: empty for a file whose
    // name has a folder (a part lies in the root).
    std::string whyWhole;
    // true: the name is the tool's own (the maker gave none), so that the
    // whole file may lie in a subfolder of its disk when the root is full.
    bool movable = false;
    std::string where;        // prefix of messages about it ("manifest:7: ")
};

// A file of fixed size that lies on disk 1 before everything else.
struct FixedFile {
    std::string name;
    std::uint64_t size = 0;
};

// A file that must lie on a given disk, in its root, whole (a file for the
// user to read): its room is kept on that disk before the inputs are laid out.
struct ReservedFile {
    int disk = 1;
    std::string name;
    std::uint64_t size = 0;
    std::string where; // prefix of messages about it ("manifest:7: ")
};

struct PlacedPart {
    int disk = 0;
    std::string mediumName; // with its disk's subfolder when the file was moved there
    std::uint64_t offset = 0; // the plain bytes it holds
    std::uint64_t length = 0;
    std::uint64_t size = 0;   // its size on the medium
};

struct DiskUsage {
    std::uint64_t usedBytes = 0;
    int rootEntries = 0;
};

struct DiskPlan {
    int diskCount = 0;
    std::vector<std::vector<PlacedPart>> files; // per input: one part when whole
    std::vector<DiskUsage> disks;               // per disk, from disk 1
};

// The packed size of bytes [offset, offset + length) of input i, packed by
// themselves, for a part on disk. Called for packed inputs only, with
// length of at least 1.
using PackedSizeFunction = std::function<std::uint64_t(std::size_t input, std::uint64_t offset, std::uint64_t length, int disk)>;
// The name of the set's n-th subfolder (from 1): a plain 8.3 name that meets
// no other name of the set. The same n always gives the same name.
using FolderNameFunction = std::function<std::string(int n)>;
// SUB1, SUB2, ...: for inputs whose names meet none of these.
std::string DefaultFolderName(int n);

// Lays the inputs out in order: each on the current disk when it fits
// whole; otherwise, when it may be split, cut so that its first part fills
// the space left and the rest goes on the next disks; otherwise on the next
// disk. Every disk holds its marker; disk 1 holds the fixed files first.
// Every disk holds the reserved files of its number, after the fixed files.
// Files lie in the root while it has entries for them; once it has none, a
// disk gets one subfolder (named by folderName, the set's folders counted
// in order), and movable files go there: the latest movable files of the
// root move into it until the root has the entries for the subfolder and
// for what must lie in the root (parts, fixed, reserved and maker's names).
// Raises MediaError (with the input's where) when a file needs more than 19
// parts or does not fit an empty disk and may not be split; (with the
// reserved file's where) when a reserved file does not fit beside what its
// disk must hold, or its disk is beyond the disks the inputs take.
DiskPlan PlanDisks(const DiskGeometry& geometry, const std::vector<FixedFile>& disk1Files,
                   const std::vector<PlanInput>& inputs, const PackedSizeFunction& packedSize,
                   const std::vector<ReservedFile>& reserved = {}, const FolderNameFunction& folderName = DefaultFolderName);
