// The disk planner and update-media build: FAT counting, names on the
// medium, and media built from a manifest, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

#include "tests/support/RandomBytes.h"
#include "tests/support/Shell.h"
#include "tests/support/TestFolder.h"
#include "tools/update-media/build/Build.h"
#include "tools/update-media/format/DiskFormat.h"
#include "tools/update-media/image/FloppyImage.h"
#include "tools/update-media/base/ScratchFolder.h"
#include "tools/update-media/verify/Verify.h"
#include "tools/update-media/format/DiskPlan.h"
#include "tools/update-media/format/FatName.h"
#include "tools/update-media/base/MediaError.h"

namespace fs = std::filesystem;

namespace {

// ---- names and FAT counting ------------------------------------------------

TEST(Plan, NamesOnTheMedium)
{
    // packed is the name of the whole file when packed, part3 the name of its third part, and
    // tempPart3 the name of that part without the '_' that marks it as packed.
    struct Case {
        const char* name;
        const char* packed;
        const char* part3;
        const char* tempPart3;
    };
    // Packing puts '_' in place of the last character of an extension of three or more letters,
    // and after a shorter one or none: DATA.PAK gives DATA.PA_, X.C gives X.C_. A name that
    // already ends in '_' stays as it is. The part number goes at the end, but before a '_':
    // DATA.PA_ gives DATA.PA3_. In A.B\C the dot belongs to the folder, so C counts as a name
    // without extension.
    const Case cases[] = {
        {"DATA.PAK", "DATA.PA_", "DATA.PAK3", "DATA.PAK3"},
        {"DATA.PA_", "DATA.PA_", "DATA.PA3_", "DATA.PA3"},
        {"README", "README_", "README3", "README3"},
        {"README_", "README_", "README3_", "README3"},
        {"X.C_", "X.C_", "X.C3_", "X.C3"},
        {"X.C", "X.C_", "X.C3", "X.C3"},
        {"LONG.JSON", "LONG.JSO_", "LONG.JSON3", "LONG.JSON3"},
        {"A.B\\C", "A.B\\C_", "A.B\\C3", "A.B\\C3"},
        {"SOUND\\VOICE.DAT", "SOUND\\VOICE.DA_", "SOUND\\VOICE.DAT3", "SOUND\\VOICE.DAT3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackedName(c.name), c.packed) << c.name;
        EXPECT_EQ(PartName(c.name, 3), c.part3) << c.name;
        EXPECT_EQ(TempPartName(c.name, 3), c.tempPart3) << c.name;
    }
    // A number of two digits goes in the same place, before the '_'.
    EXPECT_EQ(PartName("DATA.PA_", 12), "DATA.PA12_");
    EXPECT_EQ(MarkerName(12), "disk12.fix");
}

TEST(Plan, DirectoryEntriesOfANameAsFatCountsThem)
{
    // A name costs one entry for its 8.3 form and, if it needs a long name, one more for every 13
    // characters begun: 13 letters give 2 entries, 14 give 3. The case flags cover base and
    // extension separately, so README.txt still needs one entry, while README.tXt mixes cases
    // inside the extension and needs a long name.
    const std::pair<const char*, int> cases[] = {
        {"README.TXT", 1},  {"README", 1},       {"A", 1},         {"DATA.PA_", 1},
        {"DATA.PA1_", 2},   // a four-letter extension needs a long name
        {"readme.txt", 1},  // lower case alone: the entry's case flags hold it
        {"Corvell.exe", 2}, {"disk1.fix", 1},    {"A.B.C", 2},     {"ABCDEFGHI", 2},
        {"IT'S00.WAV", 2},  // mtools gives an apostrophe a long name
        {"README.txt", 1},  {"README.tXt", 2},   {"AB.", 1},       {"README.TXT ", 1}, // mtools drops the blank
        {"ABCDEFGHIJKLM", 2}, {"ABCDEFGHIJKLMN", 3}, {"MY FILE.TXT", 2},
        {"\xED\x95\x9C.TXT", 2}, // UTF-8: one character
    };
    for (const auto& c : cases)
        EXPECT_EQ(FatName::Entries(c.first), c.second) << c.first;
}

TEST(Plan, ADiskFillsToTheByte)
{
    // Ten clusters of 512 bytes make 5,120 bytes. The 1,537 bytes added below take four clusters,
    // 2,048 bytes, which leaves a room of 3,072. Room and UsedBytes count whole clusters, so the
    // empty file changes the entry count and neither of these.
    FatDisk disk(DiskGeometry{10 * ClusterSize, 16});
    EXPECT_EQ(disk.Room("A.DAT"), static_cast<std::int64_t>(10 * ClusterSize));
    EXPECT_TRUE(disk.Fits("A.DAT", 10 * ClusterSize));
    EXPECT_FALSE(disk.Fits("A.DAT", 10 * ClusterSize + 1));
    disk.Add("A.DAT", 3 * ClusterSize + 1); // takes four whole clusters
    EXPECT_EQ(disk.UsedBytes(), 4 * ClusterSize);
    disk.Add("EMPTY.DAT", 0); // no cluster, one entry
    EXPECT_EQ(disk.UsedBytes(), 4 * ClusterSize);
    EXPECT_EQ(disk.RootEntriesUsed(), 3); // the volume label's entry and two files
    EXPECT_EQ(disk.Room("B.DAT"), static_cast<std::int64_t>(6 * ClusterSize));
}

TEST(Plan, AFolderTakesAClusterAndAnEntryAndGrowsBySixteenEntries)
{
    // A cluster of 512 bytes holds 16 directory entries of 32 bytes. SOUND starts with "." and
    // "..", so A.DAT and B1 to B13 fill its first cluster exactly, and LAST.DAT is the 17th entry
    // that makes it grow.
    FatDisk disk(DiskGeometry{100 * ClusterSize, 224});
    disk.Add("SOUND\\A.DAT", 0);
    EXPECT_EQ(disk.UsedBytes(), ClusterSize); // the folder's own cluster
    EXPECT_EQ(disk.RootEntriesUsed(), 2);     // only the folder is in the root, beside the volume label
    for (int i = 1; i < 14; ++i)
        disk.Add("sound\\B" + std::to_string(i) + ".DAT", 0); // the same folder, any case
    EXPECT_EQ(disk.UsedBytes(), ClusterSize); // ".", ".." and 14 files: 16 entries
    disk.Add("SOUND\\LAST.DAT", 0);
    EXPECT_EQ(disk.UsedBytes(), 2 * ClusterSize);
    // DEEP is the 18th entry of SOUND, whose second cluster still has room for it. One cluster for
    // DEEP itself and one for the single byte of X.DAT raise the count from 2 to 4.
    disk.Add("SOUND\\DEEP\\X.DAT", 1);
    EXPECT_EQ(disk.UsedBytes(), 4 * ClusterSize); // one more folder, one file cluster
    EXPECT_EQ(disk.RootEntriesUsed(), 2);
}

TEST(Plan, TheRootHoldsItsEntriesAndNoMore)
{
    FatDisk disk(DiskGeometry{FloppyBytes, 224});
    EXPECT_EQ(disk.RootEntriesUsed(), 1); // one entry is kept for the volume label
    // With the label these make 223 entries of 224, while just 222 of the floppy's 2,847 clusters
    // are taken. The refusals below therefore come from the entries: Room answers -1 although
    // plenty of bytes are left.
    for (int i = 0; i < 222; ++i)
        disk.Add("F" + std::to_string(i), 1);
    EXPECT_TRUE(disk.Fits("LAST", 1));
    EXPECT_FALSE(disk.Fits("A LONG NAME.TXT", 1)); // needs two entries
    EXPECT_EQ(disk.Room("A LONG NAME.TXT"), -1);
    disk.Add("LAST", 1);
    EXPECT_FALSE(disk.Fits("MORE", 0));
    EXPECT_FALSE(disk.Fits("SUB\\MORE", 0)); // a folder needs a root entry too
}

// ---- the planner -------------------------------------------------------------

PlanInput Plain(const std::string& name, std::uint64_t size)
{
    // A file that is not packed: size, what it takes on the medium, equals plainSize, what it
    // installs as. The tests that need a packed file or one that must stay whole change those
    // fields themselves. where is the prefix that the planner puts before its error messages.
    PlanInput input;
    input.mediumName = name;
    input.size = size;
    input.plainSize = size;
    input.where = "m:1: ";
    return input;
}

std::uint64_t NoPacking(std::size_t, std::uint64_t, std::uint64_t, int)
{
    ADD_FAILURE() << "a plain file was packed";
    return 0;
}

// The parts of every file cover it from its first byte to its last, in order.
void ExpectWholeCover(const DiskPlan& plan, const std::vector<PlanInput>& inputs)
{
    // plan.files has the order of inputs. Offsets and lengths count bytes of the unpacked file, so
    // the sum is held against plainSize, and the check works for packed parts too. A file without
    // any part fails at the last check, unless it is empty.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        std::uint64_t at = 0;
        for (const PlacedPart& part : plan.files[i]) {
            EXPECT_EQ(part.offset, at) << inputs[i].mediumName;
            at += part.length;
        }
        EXPECT_EQ(at, inputs[i].plainSize) << inputs[i].mediumName;
    }
}

// Each of these names mixes upper and lower case and so takes two root entries; with the one of
// disk1.fix that makes the 7 entries that the tests of many small files count on. A change of a
// name or a size here also changes those counts or Disk1Room.
const std::vector<FixedFile> Programs = {{"Corvell.exe", 30000}, {"Brevant.bin", 100000}, {"Corvell.fix", 300}};
// What disk 1 has left for files after the markers and programs (all
// shorter than a cluster's worth of entries): 59 + 196 + 1 clusters.
constexpr std::uint64_t Disk1Room = FloppyBytes - (59 + 196 + 1) * ClusterSize;

TEST(Plan, AFileThatFitsExactlyIsNotSplit)
{
    // Disk1Room is 2,591 clusters or 1,326,592 bytes; with the 256 clusters of the programs that
    // makes all 2,847 of the floppy. The file keeps its plain name, since a part number would show
    // that it was cut.
    const std::vector<PlanInput> inputs = {Plain("EXACT.DAT", Disk1Room)};
    const DiskPlan plan = PlanDisks(DiskGeometry{}, Programs, inputs, NoPacking);
    EXPECT_EQ(plan.diskCount, 1);
    ASSERT_EQ(plan.files[0].size(), 1u);
    EXPECT_EQ(plan.files[0][0].mediumName, "EXACT.DAT");
    EXPECT_EQ(plan.disks[0].usedBytes, FloppyBytes); // full to the byte
}

TEST(Plan, OneByteMoreIsCutAtTheDisksEnd)
{
    // One byte over the room: part 1 takes the 2,591 clusters and part 2 holds the single byte
    // left. NEXT.DAT shows that the planner goes on from the disk where the last part ended.
    const std::vector<PlanInput> inputs = {Plain("EXACT.DAT", Disk1Room + 1), Plain("NEXT.DAT", 10)};
    const DiskPlan plan = PlanDisks(DiskGeometry{}, Programs, inputs, NoPacking);
    ASSERT_EQ(plan.files[0].size(), 2u);
    // The part's longer name costs a second entry in the root, no cluster.
    EXPECT_EQ(plan.files[0][0].mediumName, "EXACT.DAT1");
    EXPECT_EQ(plan.files[0][0].length, Disk1Room);
    EXPECT_EQ(plan.files[0][1].disk, 2);
    EXPECT_EQ(plan.files[0][1].mediumName, "EXACT.DAT2");
    EXPECT_EQ(plan.files[0][1].length, 1u);
    EXPECT_EQ(plan.files[1][0].disk, 2); // later files follow on the last disk
    EXPECT_EQ(plan.disks[0].usedBytes, FloppyBytes);
    ExpectWholeCover(plan, inputs);
}

TEST(Plan, AFileLargerThanTwoDisksSpansThree)
{
    // SMALL.TXT takes two clusters, so disk 1 has 1,325,568 bytes for the movie of 3,972,992. Disk
    // 2 takes 1,457,664, and the remaining 1,189,760 fit on disk 3 without filling it, which is
    // why only the first two are checked as full.
    const std::vector<PlanInput> inputs = {Plain("SMALL.TXT", 1000), Plain("MOVIE.AVI", 3 * FloppyBytes - 400000)};
    const DiskPlan plan = PlanDisks(DiskGeometry{}, Programs, inputs, NoPacking);
    EXPECT_EQ(plan.diskCount, 3);
    ASSERT_EQ(plan.files[1].size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plan.files[1][i].disk, i + 1);
        EXPECT_EQ(plan.files[1][i].mediumName, "MOVIE.AVI" + std::to_string(i + 1));
    }
    EXPECT_EQ(plan.disks[0].usedBytes, FloppyBytes);
    EXPECT_EQ(plan.disks[1].usedBytes, FloppyBytes);
    EXPECT_EQ(plan.files[1][1].length, FloppyBytes); // disk 2 holds its marker (no cluster) and the part
    ExpectWholeCover(plan, inputs);
}

TEST(Plan, ManySmallFilesFillTheRootThenTheNextDisk)
{
    // 100 bytes take one cluster, so 400 files come nowhere near the bytes of a floppy; the 224
    // root entries are what runs out.
    std::vector<PlanInput> inputs;
    for (int i = 0; i < 400; ++i)
        inputs.push_back(Plain("F" + std::to_string(i) + ".DAT", 100));
    const DiskPlan plan = PlanDisks(DiskGeometry{}, Programs, inputs, NoPacking);
    EXPECT_EQ(plan.diskCount, 2);
    // disk 1: the volume label, and its marker (a short name in lower case)
    // and the three programs (long names) take 7 entries.
    int onDisk1 = 0;
    for (const auto& parts : plan.files) {
        ASSERT_EQ(parts.size(), 1u); // never split: each fits a fresh disk whole
        onDisk1 += parts[0].disk == 1;
    }
    // That is 216 files, which leaves 184 for disk 2. With its label and marker disk 2 then uses
    // 186 entries.
    EXPECT_EQ(onDisk1, 224 - 1 - 7);
    EXPECT_EQ(plan.disks[0].rootEntries, 224);
    EXPECT_EQ(plan.disks[1].rootEntries, 1 + 1 + (400 - onDisk1));
}

TEST(Plan, AFileInAFolderIsNeverSplit)
{
    // FILL.DAT leaves ten clusters on disk 1. A file that could be split would start there; this
    // one needs 100 clusters in one piece and moves to disk 2 as a whole.
    std::vector<PlanInput> inputs = {Plain("FILL.DAT", Disk1Room - 10 * ClusterSize), Plain("SOUND\\VOICE.DAT", 100 * ClusterSize)};
    inputs[1].splittable = false;
    const DiskPlan plan = PlanDisks(DiskGeometry{}, Programs, inputs, NoPacking);
    ASSERT_EQ(plan.files[1].size(), 1u);
    EXPECT_EQ(plan.files[1][0].disk, 2);

    // A file of this size would just fill an empty floppy from the root, where the marker takes no
    // cluster. In a folder it cannot, because SOUND needs a cluster of its own.
    inputs[1].size = inputs[1].plainSize = FloppyBytes;
    try {
        PlanDisks(DiskGeometry{}, Programs, inputs, NoPacking);
        // FAIL leaves the test function at once, so reaching this line means that the planner
        // threw nothing.
        FAIL() << "no error";
    } catch (const MediaError& error) {
        EXPECT_STREQ(error.message, "m:1: SOUND\\VOICE.DAT does not fit an empty disk, and a file in a folder on the medium "
                                    "cannot be split: give it a medium name without a folder");
    }
}

TEST(Plan, NineteenPartsAtMost)
{
    // A disk of 2,048 bytes keeps the numbers small: 19 parts hold 38,912 bytes, and one byte more
    // would call for a 20th part.
    const DiskGeometry small{4 * ClusterSize, 16};
    // Every disk holds four clusters of the file: its empty marker takes none.
    std::vector<PlanInput> inputs = {Plain("BIG.DAT", 19 * 4 * ClusterSize)};
    const DiskPlan plan = PlanDisks(small, {}, inputs, NoPacking);
    EXPECT_EQ(plan.files[0].size(), 19u);
    // The assignment runs from right to left, so both sizes grow by one and stay equal, as they
    // must for a file that is not packed.
    inputs[0].size = inputs[0].plainSize += 1;
    try {
        PlanDisks(small, {}, inputs, NoPacking);
        FAIL() << "no error";
    } catch (const MediaError& error) {
        EXPECT_STREQ(error.message, "m:1: BIG.DAT would need more than 19 parts: make the disks larger (--disk or --disk-size)");
    }
}

TEST(Plan, PackedPartsAreCutToFitWhenPackedByThemselves)
{
    // A stand-in packer that halves its input, plus the 14-byte header.
    const PackedSizeFunction half = [](std::size_t, std::uint64_t, std::uint64_t length, int) { return 14 + (length + 1) / 2; };
    PlanInput input = Plain("DATA.PA_", 14 + 2 * FloppyBytes);
    input.plainSize = 4 * FloppyBytes;
    input.packed = true;
    const DiskPlan plan = PlanDisks(DiskGeometry{}, Programs, {input}, half);
    ASSERT_EQ(plan.files[0].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const PlacedPart& part = plan.files[0][i];
        EXPECT_EQ(part.mediumName, "DATA.PA" + std::to_string(i + 1) + "_");
        EXPECT_EQ(part.size, 14 + (part.length + 1) / 2);
    }
    // Each full disk is filled to within its last cluster.
    EXPECT_EQ(plan.disks[0].usedBytes, FloppyBytes);
    EXPECT_EQ(plan.disks[1].usedBytes, FloppyBytes);
    EXPECT_GT(plan.files[0][1].size, FloppyBytes - ClusterSize);
    ExpectWholeCover(plan, {input});
}

TEST(Plan, OneFolderHasNoLimit)
{
    // A geometry of zeros stands for a folder without limits on bytes or root entries, so even a
    // file of a hundred floppies stays in one piece.
    const std::vector<PlanInput> inputs = {Plain("HUGE.DAT", 100 * FloppyBytes), Plain("MORE.DAT", 5)};
    const DiskPlan plan = PlanDisks(DiskGeometry{0, 0}, Programs, inputs, NoPacking);
    EXPECT_EQ(plan.diskCount, 1);
    EXPECT_EQ(plan.files[0].size(), 1u);
}


// ---- subfolders where the root is full -------------------------------------------

PlanInput Movable(const std::string& name, std::uint64_t size)
{
    PlanInput input = Plain(name, size);
    input.movable = true;
    return input;
}

// count movable files F000.DAT, F001.DAT, ... of size bytes (short names:
// one entry each).
std::vector<PlanInput> Numbered(int count, std::uint64_t size)
{
    std::vector<PlanInput> inputs;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%03d.DAT", i);
        inputs.push_back(Movable(name, size));
    }
    return inputs;
}

// The files that lie in a subfolder of their disk.
int InSubfolders(const DiskPlan& plan)
{
    int count = 0;
    for (const auto& parts : plan.files)
        for (const PlacedPart& part : parts)
            count += part.mediumName.find('\\') != std::string::npos;
    return count;
}

// The bytes the plan's disks use over a disk's data area, rounded up.
int Bound(const DiskPlan& plan, const DiskGeometry& geometry)
{
    std::uint64_t used = 0;
    for (const DiskUsage& disk : plan.disks)
        used += disk.usedBytes;
    const std::uint64_t area = geometry.Clusters() * geometry.clusterSize;
    return static_cast<int>((used + area - 1) / area);
}

const DiskFormat& Format(const char* name) { return *FindDiskFormat(name); }

// At 1.44M (224 root entries, 16 entries a cluster) and 720K (112, 32), with
// no programs: the root holds the volume label, the marker and R - 2 files;
// one more file and the last two move into a subfolder, whose entry takes
// the freed one.
TEST(Plan, TheRootFullToItsLastEntryAndOneOver)
{
    for (const char* name : {"1.44M", "720K"}) {
        const DiskGeometry& geometry = Format(name).geometry;
        const int r = geometry.rootEntries;
        DiskPlan plan = PlanDisks(geometry, {}, Numbered(r - 2, 0), NoPacking);
        EXPECT_EQ(plan.diskCount, 1) << name;
        EXPECT_EQ(plan.disks[0].rootEntries, r) << name;
        EXPECT_EQ(plan.disks[0].usedBytes, 0u) << name;
        EXPECT_EQ(InSubfolders(plan), 0) << name;

        plan = PlanDisks(geometry, {}, Numbered(r - 1, 0), NoPacking);
        EXPECT_EQ(plan.diskCount, 1) << name;
        EXPECT_EQ(plan.disks[0].rootEntries, r) << name;
        EXPECT_EQ(plan.disks[0].usedBytes, geometry.clusterSize) << name; // the subfolder's cluster
        EXPECT_EQ(InSubfolders(plan), 2) << name;
        EXPECT_EQ(plan.files[r - 4][0].mediumName, "F" + std::to_string(r - 4) + ".DAT") << name;
        EXPECT_EQ(plan.files[r - 3][0].mediumName, "SUB1\\F" + std::to_string(r - 3) + ".DAT") << name;
        EXPECT_EQ(plan.files[r - 2][0].mediumName, "SUB1\\F" + std::to_string(r - 2) + ".DAT") << name;
    }
}

// The subfolder's entries ("." and ".." among them) fill its cluster to the
// last entry; one file more takes a second cluster. 512 files of no bytes,
// as many as an info file holds, lie on one disk.
TEST(Plan, ASubfolderFullToItsClustersLastEntryAndOneOver)
{
    for (const char* name : {"1.44M", "720K"}) {
        const DiskGeometry& geometry = Format(name).geometry;
        const int r = geometry.rootEntries;
        const int perCluster = static_cast<int>(geometry.clusterSize / 32);
        const int full = r - 3 + perCluster - 2; // the root's files beside the label, marker and folder; the folder's
        DiskPlan plan = PlanDisks(geometry, {}, Numbered(full, 0), NoPacking);
        EXPECT_EQ(InSubfolders(plan), perCluster - 2) << name;
        EXPECT_EQ(plan.disks[0].usedBytes, geometry.clusterSize) << name;
        plan = PlanDisks(geometry, {}, Numbered(full + 1, 0), NoPacking);
        EXPECT_EQ(plan.disks[0].usedBytes, 2 * geometry.clusterSize) << name;

        plan = PlanDisks(geometry, {}, Numbered(512, 0), NoPacking);
        EXPECT_EQ(plan.diskCount, 1) << name;
        const std::uint64_t folderEntries = 512 - (r - 3) + 2;
        EXPECT_EQ(plan.disks[0].usedBytes, geometry.ClustersOf(folderEntries * 32) * geometry.clusterSize) << name;
        EXPECT_EQ(plan.disks[0].rootEntries, r) << name;
    }
}

// 500 files of 1,500 bytes beside the programs take no more disks than
// their clusters need: one at 1.44M, two at 720K, each disk with a
// subfolder of its own.
TEST(Plan, ManySmallFilesTakeTheDisksTheirClustersNeed)
{
    for (const char* name : {"1.44M", "720K"}) {
        const DiskGeometry& geometry = Format(name).geometry;
        const std::vector<PlanInput> inputs = Numbered(500, 1500);
        const DiskPlan plan = PlanDisks(geometry, Programs, inputs, NoPacking);
        EXPECT_EQ(plan.diskCount, Bound(plan, geometry)) << name;
        EXPECT_EQ(plan.diskCount, std::string(name) == "720K" ? 2 : 1) << name;
        for (const auto& parts : plan.files) {
            const std::string& medium = parts[0].mediumName;
            if (parts.size() == 1 && medium.find('\\') != std::string::npos) {
                EXPECT_EQ(medium.substr(0, 5), "SUB" + std::to_string(parts[0].disk) + "\\") << name;
            }
        }
        ExpectWholeCover(plan, inputs);
    }
}

// A full root keeps room for what must lie there: a maker's name (kept as
// the maker gave it) and a part of a split file (the engine names its temp
// copy after it) move the root's latest movable files into the subfolder.
// Names of the maker's alone fill the root and go on the next disk.
TEST(Plan, WhatMustLieInTheRootMovesMovableFilesOut)
{
    const DiskGeometry& geometry = Format("720K").geometry; // 112 root entries
    std::vector<PlanInput> inputs = Numbered(110, 0);       // the root full to its last entry
    inputs.push_back(Plain("MAKERS.DAT", 10));
    inputs.push_back(Plain("A LONG NAME.DAT", 10)); // three entries
    inputs.push_back(Plain("BIG.DAT", 2 * geometry.bytes)); // cut: part 1 fills disk 1
    DiskPlan plan = PlanDisks(geometry, {}, inputs, NoPacking);
    EXPECT_EQ(plan.files[110][0].mediumName, "MAKERS.DAT");
    EXPECT_EQ(plan.files[110][0].disk, 1);
    EXPECT_EQ(plan.files[111][0].mediumName, "A LONG NAME.DAT");
    EXPECT_EQ(plan.files[111][0].disk, 1);
    ASSERT_EQ(plan.files[112].size(), 3u);
    EXPECT_EQ(plan.files[112][0].mediumName, "BIG.DAT1");
    EXPECT_EQ(plan.files[112][0].disk, 1);
    EXPECT_EQ(plan.disks[0].usedBytes, geometry.Clusters() * geometry.clusterSize);
    EXPECT_EQ(plan.disks[0].rootEntries, 112);
    // Label, marker, folder, the two maker's names (four entries) and the
    // part (two): 103 movable files left in the root, the latest 7 moved.
    EXPECT_EQ(InSubfolders(plan), 7);
    EXPECT_EQ(plan.files[102][0].mediumName, "F102.DAT");
    EXPECT_EQ(plan.files[103][0].mediumName, "SUB1\\F103.DAT");
    ExpectWholeCover(plan, inputs);

    std::vector<PlanInput> makers;
    for (int i = 0; i < 111; ++i)
        makers.push_back(Plain("M" + std::to_string(i), 0));
    plan = PlanDisks(geometry, {}, makers, NoPacking);
    EXPECT_EQ(plan.diskCount, 2);
    EXPECT_EQ(plan.files[110][0].disk, 2);
    EXPECT_EQ(InSubfolders(plan), 0);
}

// The set's subfolders are named in order by the function given.
TEST(Plan, SubfoldersTakeTheNamesGivenInOrder)
{
    const DiskGeometry& geometry = Format("720K").geometry;
    std::vector<int> asked;
    const FolderNameFunction names = [&](int n) {
        asked.push_back(n);
        return std::string(n == 1 ? "FIRST" : "SECOND");
    };
    const DiskPlan plan = PlanDisks(geometry, {}, Numbered(500, 1500), NoPacking, {}, names);
    ASSERT_GE(plan.diskCount, 2);
    std::set<std::string> folders;
    for (const auto& parts : plan.files)
        if (const auto slash = parts[0].mediumName.find('\\'); parts.size() == 1 && slash != std::string::npos)
            folders.insert(std::to_string(parts[0].disk) + ":" + parts[0].mediumName.substr(0, slash));
    EXPECT_EQ(folders, (std::set<std::string>{"1:FIRST", "2:SECOND"}));
    EXPECT_EQ(*std::max_element(asked.begin(), asked.end()), 2);
}


// ---- files kept on a disk of their own choice ------------------------------------

ReservedFile Reserved(int disk, const std::string& name, std::uint64_t size)
{
    // The prefix differs from the "m:1: " of Plain, so an error message shows whether it names the
    // line of the reserved file or that of an ordinary one.
    return ReservedFile{disk, name, size, "m:2: "};
}

std::string PlanError(const DiskGeometry& geometry, const std::vector<FixedFile>& fixed, const std::vector<PlanInput>& inputs,
                      const std::vector<ReservedFile>& reserved)
{
    // Turns the outcome into text, so that one table can hold the cases that pass and those that
    // are refused. The plan itself is dropped. Exceptions other than MediaError go through and
    // fail the test.
    try {
        PlanDisks(geometry, fixed, inputs, NoPacking, reserved);
    } catch (const MediaError& error) {
        return error.message;
    }
    return "(no error)";
}

TEST(Plan, AReservedFileTakesItsRoomOnItsDiskFirst)
{
    // As large as disk 1's room: what follows goes on disk 2, whole.
    DiskPlan plan = PlanDisks(DiskGeometry{}, Programs, {Plain("A.DAT", 100)}, NoPacking, {Reserved(1, "README.TXT", Disk1Room)});
    // A.DAT needs just one cluster and comes first among the inputs, yet it lands on disk 2: the
    // reserved file's room is taken before any input is placed.
    EXPECT_EQ(plan.diskCount, 2);
    EXPECT_EQ(plan.files[0][0].disk, 2);
    EXPECT_EQ(plan.disks[0].usedBytes, FloppyBytes);

    // A full disk 2 is passed over by the parts of a split file.
    const std::vector<PlanInput> big = {Plain("BIG.DAT", Disk1Room + 1)};
    // Disk 1 takes all but one byte of BIG.DAT. Part 2 cannot go on disk 2, so the disks of a
    // file's parts may have gaps: here 1 and 3.
    plan = PlanDisks(DiskGeometry{}, Programs, big, NoPacking, {Reserved(2, "INSTALL.TXT", FloppyBytes)});
    ASSERT_EQ(plan.files[0].size(), 2u);
    EXPECT_EQ(plan.files[0][0].disk, 1);
    EXPECT_EQ(plan.files[0][1].disk, 3);
    EXPECT_EQ(plan.disks[1].usedBytes, FloppyBytes);
    ExpectWholeCover(plan, big);

    // A file that may not be split and does not fit beside a reserved file
    // goes on the next disk: the disk it could not share was not empty.
    std::vector<PlanInput> inputs = {Plain("FILL.DAT", Disk1Room), Plain("SOUND\\VOICE.DAT", FloppyBytes - 10 * ClusterSize)};
    // VOICE.DAT needs 2,837 clusters and one for its folder. Beside the 20 of R.TXT disk 2 has
    // 2,827 free, while the empty disk 3 has enough, so this must not end in the error for a file
    // that fits no disk. R.TXT stays alone on disk 2.
    inputs[1].splittable = false;
    plan = PlanDisks(DiskGeometry{}, Programs, inputs, NoPacking, {Reserved(2, "R.TXT", 20 * ClusterSize)});
    EXPECT_EQ(plan.files[1][0].disk, 3);
    EXPECT_EQ(plan.disks[1].usedBytes, 20 * ClusterSize);
}

TEST(Plan, AReservedFileMustFitItsDiskAndItsDiskMustBeThere)
{
    // One byte over the room of disk 1, so this input makes the set have a second disk. A reserved
    // file does not make the set longer by itself.
    const std::vector<PlanInput> twoDisks = {Plain("BIG.DAT", Disk1Room + 1)};
    struct Case {
        std::vector<PlanInput> inputs;
        ReservedFile reserved;
        std::string expected;
    };
    // The first four cases come in pairs, a file that fills its disk exactly and one that is a
    // byte too large. The last two ask for the disk just past the end of the set, and also pin the
    // wording "1 disk" against "2 disks".
    const Case cases[] = {
        {{}, Reserved(1, "README.TXT", Disk1Room), "(no error)"},
        {{}, Reserved(1, "README.TXT", Disk1Room + 1),
         "m:2: README.TXT (1,326,593 bytes) does not fit on disk 1 beside the files that disk 1 must hold"},
        {twoDisks, Reserved(2, "INSTALL.TXT", FloppyBytes), "(no error)"},
        {twoDisks, Reserved(2, "INSTALL.TXT", FloppyBytes + 1),
         "m:2: INSTALL.TXT (1,457,665 bytes) does not fit on disk 2 beside the files that disk 2 must hold"},
        {{Plain("A.DAT", 100)}, Reserved(2, "INSTALL.TXT", 1), "m:2: INSTALL.TXT is for disk 2, but the set has 1 disk"},
        {twoDisks, Reserved(3, "INSTALL.TXT", 1), "m:2: INSTALL.TXT is for disk 3, but the set has 2 disks"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanError(DiskGeometry{}, Programs, c.inputs, {c.reserved}), c.expected) << c.reserved.name << " on disk " << c.reserved.disk;

    // One folder: one disk of any size.
    EXPECT_EQ(PlanError(DiskGeometry{0, 0}, Programs, {}, {Reserved(1, "HUGE.TXT", 100 * FloppyBytes)}), "(no error)");
    // Without limits no input can reach a second disk, so a file reserved for disk 2 has nowhere
    // to go.
    EXPECT_EQ(PlanError(DiskGeometry{0, 0}, Programs, {}, {Reserved(2, "A.TXT", 1)}), "m:2: A.TXT is for disk 2, but the set has 1 disk");
}

// ---- update-media build --------------------------------------------------------

// A strict reading of a packed file, written here from the format so that
// the test does not trust the tool's own code.
std::string Unpack(const std::string& packed)
{
    // The size is tested first, because the comparisons and the length below read bytes 0 to 13.
    // Byte 9, the character that the '_' replaced, is not looked at. An exception thrown here is
    // caught by the test framework and fails the test.
    if (packed.size() < 14 || packed.compare(0, 8, std::string("SZDD\x88\xF0\x27\x33", 8)) != 0 || packed[8] != 'A')
        throw std::runtime_error("not packed");
    std::uint32_t length = 0;
    // The length lies in bytes 10 to 13, lowest byte first, so the loop starts from the highest:
    // 20,000 is stored as 20 4E 00 00 and read back as 00, 00, 4E, 20.
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(packed[10 + i]);
    // The window is 4,096 blanks and writing starts 16 bytes before its end. Both matter, since a
    // match may point at blanks that no literal has written, and positions in a match count from
    // the start of the window.
    std::string window(4096, ' ');
    unsigned at = 4096 - 16;
    std::string out;
    std::size_t in = 14;
    while (in < packed.size()) {
        const unsigned flags = static_cast<unsigned char>(packed[in++]);
        // One flag byte covers eight items, lowest bit first. The data may end before the eighth,
        // so the loop also stops at the end of the data.
        for (int bit = 0; bit < 8 && in < packed.size(); ++bit) {
            if (flags & (1u << bit)) {
                // The byte goes into the window and the output alike, because later matches read
                // from the window.
                out += window[at] = packed[in++];
                at = (at + 1) & 4095;
            } else {
                // A match takes two bytes. If just one is left, the data was cut off, and this
                // strict reader refuses it instead of dropping it.
                if (in + 1 >= packed.size())
                    throw std::runtime_error("cut match");
                const unsigned lo = static_cast<unsigned char>(packed[in]), hi = static_cast<unsigned char>(packed[in + 1]);
                in += 2;
                // The position has 12 bits, lo and the high half of hi; the low half of hi holds
                // the length less 3, so lengths run from 3 to 18. With lo F0 and hi F2, from is
                // 0xFF0 or 4080 and the length is 5.
                unsigned from = lo | ((hi & 0xF0) << 4);
                // One byte at a time, because a match may run into bytes that it has just written
                // itself: with from one behind at, the last byte is repeated. Both positions wrap
                // at 4,096.
                for (unsigned n = (hi & 0x0F) + 3; n > 0; --n) {
                    out += window[at] = window[from];
                    at = (at + 1) & 4095;
                    from = (from + 1) & 4095;
                }
            }
        }
    }
    // Catches a header that promises another size than the data gives, in either direction.
    if (out.size() != length)
        throw std::runtime_error("length differs from the header");
    return out;
}

// Data that packs well, as Random gives data that does not. The lines differ just in a number from
// 0 to 96, and the last line is cut so that the size is exact.
std::string Text(std::size_t size)
{
    std::string text;
    for (int line = 0; text.size() < size; ++line)
        text += "line " + std::to_string(line % 97) + " of a text that packs well\r\n";
    return text.substr(0, size);
}

// A missing file gives an empty string here, where TestFolder::Read throws. A comparison with ""
// thus does not prove that the file is there; the tests list the files for that.
std::string ReadHost(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A maker's project folder: new files, programs and a manifest, all on the
// host; media are built next to it.
class BuildProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        // root is the host's name for the folder that the Windows path C:\proj reaches, so files
        // written through folder can be given to the tool by host path.
        root = folder.Drive('C') + "/proj";
        Write("progs/launcher/Corvell.exe", Random(20000, 1));
        Write("progs/engine/Brevant.bin", Random(70000, 2));
        // The two programs lie in different subfolders, and the option names just the folder above
        // them, so the build has to look below it.
        options.programDirs = {root + "/progs"};
    }

    // Writes a new file with a last-write time of its own (2020-01-01 plus n days).
    void Write(const std::string& name, const std::string& bytes, int day = 0)
    {
        folder.Write("C:\\proj\\" + Backslashed(name), bytes);
        // Set after the writing, which would otherwise leave the present time on the file. Noon of
        // a fixed date makes the times on the media predictable.
        folder.SetWriteTime("C:\\proj\\" + Backslashed(name), Ticks(2020, 1, 1 + day, 12));
    }
    // The tests write names with '/', as the manifest and the host do, while TestFolder takes
    // Windows paths.
    static std::string Backslashed(std::string name)
    {
        std::replace(name.begin(), name.end(), '/', '\\');
        return name;
    }

    void Build(const std::string& manifest, const std::string& out = "out")
    {
        folder.Write("C:\\proj\\m.txt", "APPNAME = Sample Title\nREGISTRY = SampleApp\n" + manifest);
        options.manifest = root + "/m.txt";
        options.outDir = root + "/" + out;
        report.str("");
        warnings.str("");
        BuildMedia(options, report, warnings);
    }

    // A build that succeeds leaves its media in out, and the answer is then "(no error)". Callers
    // that run several cases clear the folder between them.
    std::string BuildError(const std::string& manifest)
    {
        try {
            Build(manifest);
        } catch (const MediaError& error) {
            return error.message;
        }
        return "(no error)";
    }

    std::string Out(const std::string& name) const { return ReadHost(root + "/out/" + name); }
    bool OutExists(const std::string& name) const { return fs::exists(root + "/out/" + name); }
    std::uint64_t OutTime(const std::string& name) { return folder.WriteTime("C:\\proj\\out\\" + Backslashed(name)); }

    // Every file below out, relative, sorted.
    std::vector<std::string> OutFiles(const std::string& out = "out") const
    {
        std::vector<std::string> names;
        for (auto& entry : fs::recursive_directory_iterator(root + "/" + out))
            if (entry.is_regular_file())
                names.push_back(fs::relative(entry.path(), root + "/" + out).string());
        // The file system gives no fixed order. The sort compares bytes, so capitals come before
        // small letters: disk1/README.TXT before disk1/disk1.fix.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The framework makes a new fixture for each test, so media and drives of one test are gone
    // when the next one starts.
    TestFolder folder;
    std::string root;
    // Kept from one Build to the next within a test: images or oneDir, once set, also holds for
    // the later builds of that test.
    BuildOptions options;
    std::ostringstream report;
    std::ostringstream warnings;
};

TEST_F(BuildProject, MakesFloppiesThatHoldEveryFileAndItsParts)
{
    const std::string readme = Text(50000);
    // That is 4,072,992 bytes. Disk 1 has 2,571 clusters for it after 178 for programs and info
    // file and 98 for the readme, or 1,316,352 bytes; disk 2 takes 1,457,664, and 1,298,976 are
    // left for disk 3.
    const std::string movie = Random(3 * FloppyBytes - 300000, 3); // random data: packing saves nothing
    const std::string exe = Text(20000);
    Write("new/readme.txt", readme, 1);
    Write("new/movie.avi", movie, 2);
    Write("new/main.exe", exe, 3);
    Write("new/voice.dat", "voice", 4);
    Build("MODE = NORMAL\n"
          "no   new/readme.txt > README.TXT\n"
          "auto new/movie.avi > MOVIE.AVI\n"
          "yes  new/main.exe > MAIN.EXE\n"
          "no   new/voice.dat > SOUND\\VOICE.DAT > SOUND\\VOICE.DAT\n");

    // Folders are not listed, only the files in them. The two files after the movie share disk 3
    // with its last part; MAIN.EXE lies there under its packed name.
    EXPECT_EQ(OutFiles(), (std::vector<std::string>{
                              "disk-format.txt", "disk1/Brevant.bin", "disk1/Corvell.exe", "disk1/Corvell.fix",
                              "disk1/MOVIE.AVI1", "disk1/README.TXT", "disk1/disk1.fix",
                              "disk2/MOVIE.AVI2", "disk2/disk2.fix",
                              "disk3/MAIN.EX_", "disk3/MOVIE.AVI3", "disk3/SOUND/VOICE.DAT", "disk3/disk3.fix"}));
    // A line is the disks, the name on the medium and, after '>', the install name. README.TXT has
    // one name for both and is not split, so the second is left out; the movie is split and keeps
    // both. For its parts the file gives the name without number.
    EXPECT_EQ(Out("disk1/Corvell.fix"),
              "; ZEMA update info, made by update-media build\r\n"
              "APPNAME=Sample Title\r\n"
              "REGISTRY=SampleApp\r\n"
              "MODE=NORMAL\r\n"
              "1:README.TXT\r\n"
              "1+2+3:MOVIE.AVI>MOVIE.AVI\r\n"
              "3:MAIN.EX_>MAIN.EXE\r\n" // in order: after the movie
              "3:SOUND\\VOICE.DAT\r\n");
    EXPECT_EQ(Out("disk1/Corvell.exe"), Random(20000, 1));
    EXPECT_EQ(Out("disk1/Brevant.bin"), Random(70000, 2));
    EXPECT_EQ(Out("disk1/README.TXT"), readme);
    // An unpacked part is a plain slice of the file, so the parts put one after another must give
    // the file again.
    EXPECT_EQ(Out("disk1/MOVIE.AVI1") + Out("disk2/MOVIE.AVI2") + Out("disk3/MOVIE.AVI3"), movie);
    EXPECT_EQ(Unpack(Out("disk3/MAIN.EX_")), exe);
    EXPECT_EQ(Out("disk3/SOUND/VOICE.DAT"), "voice");
    // The empty string would also come from a missing marker; the list of files above shows that
    // it is there.
    EXPECT_EQ(Out("disk2/disk2.fix"), "");

    // The medium's files carry the new files' times: the engine compares them.
    EXPECT_EQ(OutTime("disk1/README.TXT"), Ticks(2020, 1, 2, 12));
    EXPECT_EQ(OutTime("disk2/MOVIE.AVI2"), Ticks(2020, 1, 3, 12));
    EXPECT_EQ(OutTime("disk3/MAIN.EX_"), Ticks(2020, 1, 4, 12));

    // Disks 1 and 2 are full to the byte; every disk fits a floppy.
    for (int disk = 1; disk <= 3; ++disk) {
        // Counts what really lies in the folder, independently of what the planner reported.
        const FatDisk measured = MeasureFolder(root + "/out/disk" + std::to_string(disk), DiskGeometry{});
        EXPECT_TRUE(measured.WithinLimits()) << disk;
        if (disk < 3) {
            EXPECT_EQ(measured.UsedBytes(), FloppyBytes) << disk;
        }
    }
    EXPECT_NE(warnings.str().find("m.txt:7: warning: SOUND\\VOICE.DAT goes into the folder SOUND, which the installation must already have"),
              std::string::npos)
        << warnings.str();
}

TEST_F(BuildProject, PacksEachPartOfAPackedSplitFileByItself)
{
    // Three quarters noise: even packed it needs several disks.
    std::string data;
    // 48 blocks of 4,096 bytes are noise and 16 are text. The noise alone is 196,608 bytes, more
    // than a whole disk of 163,840, so the packed file cannot stay in one piece. Each block of
    // noise has its own seed, so none is a copy of another.
    for (int block = 0; block < 64; ++block)
        data += block % 4 == 3 ? Text(4096) : Random(4096, 9 + block);
    Write("new/data.pak", data);
    options.geometry.bytes = 160 * 1024; // 68 KB left on disk 1 beside the programs
    Build("yes new/data.pak > DATA.PAK\n");
    const std::string info = Out("disk1/Corvell.fix");
    const auto line = info.find(":DATA.PA_>DATA.PAK\r\n");
    // Stops here if the line is missing, because the cutting below works from its position.
    ASSERT_NE(line, std::string::npos) << info;
    // Disks 1+2+...+n, and part i on disk i.
    const std::string disks = info.substr(info.rfind('\n', line) + 1, line - info.rfind('\n', line) - 1);
    int count = 0;
    std::string joined;
    std::string number;
    // Checks that the numbers run 1, 2, 3 without a gap, and leaves the number of parts in count
    // for the loops below.
    for (std::stringstream list(disks); std::getline(list, number, '+');)
        EXPECT_EQ(number, std::to_string(++count));
    ASSERT_GE(count, 2) << disks;
    // Each part goes through Unpack alone, with a fresh window and its own header. A match that
    // reached back into the part before, or a header with the length of the whole file, would show
    // up here.
    for (int i = 1; i <= count; ++i)
        joined += Unpack(Out("disk" + std::to_string(i) + "/DATA.PA" + std::to_string(i) + "_"));
    EXPECT_EQ(joined, data);
    for (int i = 1; i <= count; ++i)
        EXPECT_TRUE(MeasureFolder(root + "/out/disk" + std::to_string(i), options.geometry).WithinLimits());
}

TEST_F(BuildProject, ADiskFillsToTheByteAndTheNextByteGoesOnDiskTwo)
{
    // Disk 1: marker (no cluster), the programs (40 + 137 clusters), the info
    // file (1 cluster); the rest is for FILL.DAT.
    const std::uint64_t room = FloppyBytes - (40 + 137 + 1) * ClusterSize;
    // Room is 2,669 clusters or 1,366,528 bytes, and FILL.DAT takes all of it unpacked.
    Write("new/fill.dat", Random(room, 4));
    Build("no new/fill.dat > FILL.DAT\n");
    EXPECT_EQ(OutFiles(), (std::vector<std::string>{"disk-format.txt", "disk1/Brevant.bin", "disk1/Corvell.exe", "disk1/Corvell.fix", "disk1/FILL.DAT",
                                                    "disk1/disk1.fix"}));
    EXPECT_EQ(MeasureFolder(root + "/out/disk1", DiskGeometry{}).UsedBytes(), FloppyBytes);

    // The same seed gives the same bytes, so this is the file from before with one byte added, and
    // that byte alone must be in FILL.DAT2. The build goes into out2, because out is no longer
    // empty.
    Write("new/fill.dat", Random(room + 1, 4));
    Build("no new/fill.dat > FILL.DAT\n", "out2");
    EXPECT_EQ(ReadHost(root + "/out2/disk2/FILL.DAT2"), Random(room + 1, 4).substr(room));
    EXPECT_NE(ReadHost(root + "/out2/disk1/Corvell.fix").find("\r\n1+2:FILL.DAT>FILL.DAT\r\n"), std::string::npos);
}

TEST_F(BuildProject, ManySmallFilesGoOnAsManyDisksAsTheirEntriesNeed)
{
    std::string manifest;
    for (int i = 0; i < 300; ++i) {
        Write("new/f" + std::to_string(i), "file " + std::to_string(i));
        // The install names lie in the folder DATA, but the medium names lie in the root and take
        // one entry each. 'auto' leaves files this small unpacked, so they keep the extension TXT.
        manifest += "auto new/f" + std::to_string(i) + " > DATA\\FILE" + std::to_string(i) + ".TXT > F" + std::to_string(i) + ".TXT\n";
    }
    Build(manifest);
    const std::vector<std::string> files = OutFiles();
    // Disk 1 has 216 entries left for files, so 84 go on disk 2, and its marker makes 85.
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const std::string& f) { return f.compare(0, 6, "disk2/") == 0; }), 300 - (224 - 1 - 7) + 1);
    for (int i = 0; i < 300; ++i) {
        const std::string disk = i < 224 - 1 - 7 ? "disk1/" : "disk2/";
        EXPECT_EQ(Out(disk + "F" + std::to_string(i) + ".TXT"), "file " + std::to_string(i)) << i;
    }
    // Said once for the folder, not once a file.
    EXPECT_EQ(warnings.str(), root + "/m.txt:3: warning: DATA\\FILE0.TXT and 299 more files go into the folder DATA, which the "
                                     "installation must already have: nothing makes folders\n");
}

// 500 files of 1,500 bytes of a folder line (names of build's own) fill the
// root and go on into a subfolder: one 1.44M disk, two 720K ones, as many
// as their clusters need, built as images that verify reads. The subfolder
// takes the first of SUB1, SUB2, ... that no name of the set meets: a
// maker's file SUB1, a file to read SUB2, a maker's file SUB3, and the
// parts SUB1 to SUB19 that a file SUB would be cut into. The maker's names
// stay in the root.
TEST_F(BuildProject, FilesOfBuildsOwnNamesGoIntoASubfolderWhereTheRootIsFull)
{
    for (int i = 0; i < 500; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "new/docs/d%03d.txt", i);
        Write(name, Random(1500, 100 + static_cast<unsigned>(i)));
    }
    Write("new/sub1", "a maker's file");
    Write("new/sub2", "to read");
    Write("new/sub3", Random(60000, 7));
    const std::string manifest = "read new/sub2 > SUB2\n"
                                 "no new/docs/ > DOCS\\\n"
                                 "no new/sub1 > SUB1.TXT > SUB1\n"
                                 "no new/sub3 > SUB3.DAT > SUB3\n";
    struct Case {
        const char* format;
        int disks;
        const char* root;
        const char* last; // the last file of the folder line
        const char* sub1;
    };
    const Case cases[] = {
        {"1.44M", 1, "224 of 224 root entries", "  1:SUB4\\d499.txt > DOCS\\d499.txt  1,500 bytes\n", "  1:SUB1 > SUB1.TXT  14 bytes\n"},
        {"720K", 2, "112 of 112 root entries", "  2:SUB5\\d499.txt > DOCS\\d499.txt  1,500 bytes\n", "  2:SUB1 > SUB1.TXT  14 bytes\n"},
    };
    for (const Case& c : cases) {
        options.geometry = FindDiskFormat(c.format)->geometry;
        options.images = true;
        fs::remove_all(root + "/out");
        Build(manifest);
        EXPECT_TRUE(OutExists("disk" + std::to_string(c.disks) + ".img")) << c.format << report.str();
        EXPECT_FALSE(OutExists("disk" + std::to_string(c.disks + 1) + ".img")) << c.format << report.str();
        EXPECT_NE(report.str().find(c.last), std::string::npos) << c.format << report.str();
        EXPECT_NE(report.str().find(c.sub1), std::string::npos) << c.format << report.str();
        EXPECT_NE(report.str().find("  1:SUB2  7 bytes, to read, not installed\n"), std::string::npos) << c.format << report.str();
        std::ostringstream out, problems;
        VerifyOptions verify;
        verify.dirs = {root + "/out"};
        verify.readNote = true;
        EXPECT_EQ(VerifyMedia(verify, out, problems).errors, 0) << problems.str();
        EXPECT_NE(out.str().find(c.root), std::string::npos) << out.str();
    }
    // As folders, the same layout; at 720K disk 2 has a subfolder of its own.
    options.images = false;
    fs::remove_all(root + "/out");
    Build(manifest);
    const std::string info = Out("disk1/Corvell.fix");
    EXPECT_NE(info.find("\r\n1:d000.txt>DOCS\\d000.txt\r\n"), std::string::npos) << info;
    EXPECT_NE(info.find("\r\n2:SUB5\\d499.txt>DOCS\\d499.txt\r\n"), std::string::npos) << info;
    EXPECT_NE(info.find("\r\n2:SUB1>SUB1.TXT\r\n"), std::string::npos) << info;
    EXPECT_EQ(Out("disk2/SUB5/d499.txt"), Random(1500, 599));

    // A file SUB would lie in parts SUB1 to SUB19 if it were cut.
    options.geometry = FindDiskFormat("1.44M")->geometry;
    fs::remove_all(root + "/out");
    Build("no new/docs/ > DOCS\\\nno new/sub3 > SUB.DAT > SUB\n");
    EXPECT_NE(Out("disk1/Corvell.fix").find("\r\n1:SUB20\\d499.txt>DOCS\\d499.txt\r\n"), std::string::npos);
}

// A file of a name of build's own moves into a subfolder only where it
// stays within what the engine reads there: its info-file line within 259
// bytes ("1:SUBnnnnn\\NAME>NAME", counting the longest subfolder name) and,
// packed, its name under 128 characters with room for a medium's drive and
// folder, as verify counts. Either side of both edges, behind a root full to
// its last entry: the file moves, or the root's other files make room for it.
TEST_F(BuildProject, AFileMovesIntoASubfolderOnlyWhereTheEngineStillReadsIt)
{
    std::string fillers;
    for (int i = 0; i < 224 - 8; ++i) { // beside the label, the marker and the programs' six entries
        Write("new/f" + std::to_string(i), "f");
        fillers += "no new/f" + std::to_string(i) + " > F" + std::to_string(i) + "\n";
    }
    struct Case {
        const char* pack;
        std::string install; // the medium name is its last part
        bool moves;
    };
    const Case cases[] = {
        {"no", std::string(119, 'L'), true},          // 10 digits, ':', "SUBnnnnn\\", 119, '>', 119: 259 bytes
        {"no", "AB\\" + std::string(118, 'L'), false}, // 118 and "AB\\" with 118: 260
        {"yes", std::string(82, 'P') + ".DAT", true},  // packed, 86 characters: "SUBnnnnn\\" and 32 more make 127
        {"yes", std::string(83, 'P') + ".DAT", false}, // 87: 128
    };
    for (const Case& c : cases) {
        Write("new/edge", Text(3000));
        fs::remove_all(root + "/out");
        Build(fillers + c.pack + " new/edge > " + c.install + "\n");
        std::string medium = c.install.substr(c.install.rfind('\\') + 1);
        if (c.pack == std::string("yes"))
            medium.back() = '_';
        const std::string info = Out("disk1/Corvell.fix");
        EXPECT_NE(info.find((c.moves ? "\r\n1:SUB1\\" : "\r\n1:") + medium + ">"), std::string::npos) << c.install.size() << " " << c.pack;
        EXPECT_NE(report.str().find("disk1/: "), std::string::npos);
        EXPECT_NE(report.str().find("224 of 224 root entries"), std::string::npos) << report.str();
    }
}

TEST_F(BuildProject, TheSameInputGivesTheSameMedia)
{
    Write("new/a.txt", Text(30000));
    // Random data as large as a floppy does not fit beside the programs, so the comparison covers
    // a split file and a second disk too.
    Write("new/b.bin", Random(FloppyBytes, 5));
    const std::string manifest = "auto new/a.txt > A.TXT\nauto new/b.bin > B.BIN\n";
    Build(manifest, "first");
    Build(manifest, "second");
    const std::vector<std::string> files = OutFiles("first");
    ASSERT_EQ(files, OutFiles("second"));
    // The list includes the files that the build itself makes, such as markers and info file.
    // Their bytes and times must follow from the input; a time taken from the clock would differ
    // between the two builds.
    for (const std::string& file : files) {
        EXPECT_EQ(ReadHost(root + "/first/" + file), ReadHost(root + "/second/" + file)) << file;
        EXPECT_EQ(folder.WriteTime("C:\\proj\\first\\" + Backslashed(file)), folder.WriteTime("C:\\proj\\second\\" + Backslashed(file))) << file;
    }
}

TEST_F(BuildProject, OneFolderHoldsEverything)
{
    // Twice the size of a floppy, and still one piece when no disk size is given.
    Write("new/big.dat", Random(2 * FloppyBytes, 6));
    Write("new/small.txt", "small");
    options.oneDir = true;
    Build("no new/big.dat > BIG.DAT\nno new/small.txt > SMALL.TXT\n");
    EXPECT_EQ(OutFiles(), (std::vector<std::string>{"BIG.DAT", "Brevant.bin", "Corvell.exe", "Corvell.fix", "SMALL.TXT", "disk1.fix"}));
    EXPECT_NE(Out("Corvell.fix").find("\r\n1:BIG.DAT\r\n1:SMALL.TXT\r\n"), std::string::npos);

    // With a disk size: the disks' files, all markers, in the one folder.
    options.diskSizeGiven = true;
    Build("no new/big.dat > BIG.DAT\nno new/small.txt > SMALL.TXT\n", "out2");
    EXPECT_EQ(OutFiles("out2"), (std::vector<std::string>{"BIG.DAT1", "BIG.DAT2", "BIG.DAT3", "Brevant.bin", "Corvell.exe",
                                                          "Corvell.fix", "SMALL.TXT", "disk1.fix", "disk2.fix", "disk3.fix"}));
}

TEST_F(BuildProject, NamesThatWouldMeetOnTheMediumAreRefused)
{
    Write("new/a", Text(5000));
    Write("new/b", Text(6000));
    struct Case {
        std::string manifest;
        std::string expected;
    };
    // The manifest lines are numbers 3 and 4. Case does not make names different: X.DAT and x.dat
    // meet. The first case meets only because both files are packed, which turns DATA.PAK and
    // DATA.PAX into DATA.PA_. The last case checks just the place of the error; the check after
    // the loop looks at its words.
    const Case cases[] = {
        {"yes new/a > DATA.PAK\nyes new/b > DATA.PAX\n",
         "m.txt:4: DATA.PAK (line 3) and DATA.PAX (line 4) would both lie on the medium as DATA.PA_: give one of them "
         "another medium name, or mark one 'no' so that it is not packed"},
        {"no new/a > A.DAT\nno new/b > SUB\\A.DAT\n", "m.txt:4: A.DAT (line 3) and SUB\\A.DAT (line 4) would both lie on the medium as A.DAT"},
        {"no new/a > A.DAT > X.DAT\nno new/b > B.DAT > x.dat\n", "would both lie on the medium as x.dat"},
        {"no new/a > DISK2.FIX\n", "m.txt:3: DISK2.FIX would lie on the medium as DISK2.FIX, a name that the update itself uses"},
        {"no new/a > A.DAT > corvell.fix\n", "a name that the update itself uses"},
        {"no new/a > A.DAT > SUB\nno new/b > B.DAT > SUB\\B.DAT\n", "the folder SUB on the medium is also the name of the file on line 3"},
        {"no new/a > README_\n", "m.txt:3: its medium name README_ ends in '_', so the engine would expand it"},
        {"no new/nothing > X.DAT\n", "m.txt:3: " },
    };
    for (const Case& c : cases) {
        // A case that wrongly built would leave files behind, and the next one would then fail for
        // a full output folder.
        fs::remove_all(root + "/out");
        EXPECT_NE(BuildError(c.manifest).find(c.expected), std::string::npos) << c.manifest << "\n gave: " << BuildError(c.manifest);
    }
    EXPECT_NE(BuildError("no new/nothing > X.DAT\n").find("/proj/new/nothing: no such file"), std::string::npos);

    // Unpacked, one of the two keeps its own name.
    fs::remove_all(root + "/out");
    // The first pair from the table, with DATA.PAX marked 'no', so that DATA.PA_ belongs to one
    // file.
    Build("yes new/a > DATA.PAK\nno new/b > DATA.PAX\n");
    EXPECT_TRUE(OutExists("disk1/DATA.PA_"));
    EXPECT_TRUE(OutExists("disk1/DATA.PAX"));
}

// Names that a FAT disk cannot hold side by side are refused before
// anything is written, in folder builds too: a short name that mtools gives
// a long name of the same folder (in whichever order they are copied), and
// a folder written in two ways. Their near-misses on the other side build,
// also as floppy images.
TEST_F(BuildProject, NamesThatCannotLieSideBySideOnAFatDisk)
{
    Write("new/a", "a");
    Write("new/b", "b");
    Write("new/c", "c");
    Write("new/big", Random(FloppyBytes, 8));
    const std::pair<std::string, std::string> refused[] = {
        {"no new/a > ABCDEFGHIJ.TXT\nno new/b > B\\ABCDEF~1.TXT > ABCDEF~1.TXT\n",
         "m.txt:4: ABCDEF~1.TXT (line 4) and ABCDEFGHIJ.TXT (line 3) cannot lie side by side on a FAT disk: mtools gives "
         "ABCDEFGHIJ.TXT the short name ABCDEF~1.TXT; give one of them another medium name"},
        {"no new/b > B\\abcdef~1.txt > abcdef~1.txt\nno new/a > ABCDEFGHIJ.TXT\n", "m.txt:4: abcdef~1.txt (line 3) and ABCDEFGHIJ.TXT (line 4) cannot lie"},
        {"no new/a > ABCDEFGHIJ.TXT\nno new/b > ABCDEFGHIK.TXT\nno new/c > C\\ABCDEF~2.TXT > ABCDEF~2.TXT\n", "mtools gives ABCDEFGHIK.TXT the short name ABCDEF~2.TXT"},
        {"no new/a > L1.TXT > SUB\\LONGNAME1.TXT\nno new/b > L2.TXT > SUB\\LONGNA~1.TXT\n", "SUB\\LONGNA~1.TXT (line 4) and SUB\\LONGNAME1.TXT (line 3)"},
        {"no new/a > X.TXT > ABCDEFGHIJ\\X.TXT\nno new/b > ABCDEF~1\n", "mtools gives ABCDEFGHIJ the short name ABCDEF~1;"},
        {"no new/a > A'B.TXT\nno new/b > B\\A_B~1.TXT > A_B~1.TXT\n", "mtools gives A'B.TXT the short name A_B~1.TXT"},
        {"no new/big > BIG.DAT\nno new/b > BIG~1.DAT\n", "mtools gives BIG.DAT1 the short name BIG~1.DAT"}, // a part's name
        {"no new/a > A.WAV > Sound\\A.WAV\nno new/b > B.WAV > SOUND\\B.WAV\n",
         "m.txt:4: SOUND\\B.WAV (line 4) and Sound\\A.WAV (line 3) write one folder in two ways, SOUND and Sound"},
        {"no new/a > X.TXT > A\\Sub\\X.TXT\nno new/b > Y.TXT > A\\SUB\\Y.TXT\n", "write one folder in two ways, A\\SUB and A\\Sub"},
    };
    for (const auto& [manifest, said] : refused) {
        for (const bool images : {false, true}) {
            options.images = images;
            fs::remove_all(root + "/out");
            EXPECT_NE(BuildError(manifest).find(said), std::string::npos) << manifest << "\n gave: " << BuildError(manifest);
            EXPECT_FALSE(fs::exists(root + "/out")) << manifest;
        }
    }
    const char* built[] = {
        "no new/a > ABCDEFGHIJ.TXT\nno new/b > B\\ABCDEF~2.TXT > ABCDEF~2.TXT\n",
        "no new/a > ABCDEFGHIJ.TXT\nno new/b > ABCDEFGHIK.TXT\nno new/c > C\\ABCDEF~3.TXT > ABCDEF~3.TXT\n",
        "no new/a > A.TXT > SUB\\ABCDEFGHIJ.TXT\nno new/b > ABCDEF~1.TXT\n",
        "no new/a > ABCDEFGHIJ.TXT\nno new/b > ABCDEF~1.TX\n",
        "no new/a > A.WAV > Sound\\A.WAV\nno new/b > B.WAV > Sound\\B.WAV\n",
        "no new/a > Readme.txt\nno new/b > README~1.TXT\n",
    };
    for (const char* manifest : built) {
        for (const bool images : {false, true}) {
            options.images = images;
            fs::remove_all(root + "/out");
            EXPECT_EQ(BuildError(manifest), "(no error)") << manifest << (images ? " (images)" : "");
        }
    }
}

TEST_F(BuildProject, APartNameThatMeetsAnotherFileIsRefused)
{
    // A floppy's worth does not fit beside the programs, so X.DAT is cut, and its first part would
    // be X.DAT1, the very name of the other file. Without the cut the two names would not meet.
    Write("new/big", Random(FloppyBytes, 7));
    Write("new/other", "x");
    EXPECT_NE(BuildError("no new/big > X.DAT\nno new/other > X.DAT1\n").find("would both lie on the medium as X.DAT1"), std::string::npos);
}

TEST_F(BuildProject, NamesThatCodePage949OrTheMediumCannotCarryGetPlainOnes)
{
    Write("new/k", "korean");
    Build("no new/k > \xED\x95\x9C\xEA\xB8\x80.TXT\n"); // 한글.TXT
    // F and seven hex digits drawn from the install name, its extension kept.
    EXPECT_EQ(Out("disk1/F7D67F54.TXT"), "korean");
    // The manifest has the name in UTF-8, three bytes for each of the two characters; the info
    // file has it in code page 949, two bytes each. On the medium the file lies under the made
    // name.
    EXPECT_NE(Out("disk1/Corvell.fix").find("\r\n1:F7D67F54.TXT>\xC7\xD1\xB1\xDB.TXT\r\n"), std::string::npos);
}

// A made name is the install name's alone: another line, before or after,
// leaves it as it is, unless that line's name (plain or packed, in any
// case) is the made name; then it moves on to the next number.
TEST_F(BuildProject, MadeNamesStayWhenLinesComeAndNeverMeetAMakersName)
{
    Write("new/k", "korean");
    Write("new/a", Text(3000));
    const std::string korean = "no new/k > \xED\x95\x9C\xEA\xB8\x80.TXT\n"; // 한글.TXT
    // The made name goes up by one until it is free: with 54 taken it becomes 55, with 54 and 55
    // taken 56. Its packed form counts too, so F7D67F54.TXY, packed to F7D67F54.TX_, pushes it on
    // even though the Korean file is not packed. Another extension or another folder leaves it
    // alone.
    const std::pair<std::string, const char*> cases[] = {
        {korean, "F7D67F54.TXT"},
        {"no new/a > A.DAT\n" + korean, "F7D67F54.TXT"},
        {"no new/a > \xED\x95\x9C.TXT\n" + korean, "F7D67F54.TXT"}, // another made name before it
        {"no new/a > F001.TXT\n" + korean, "F7D67F54.TXT"},        // the names of places are no longer made
        {"no new/a > F7D67F54.TXT\n" + korean, "F7D67F55.TXT"},
        {korean + "no new/a > f7d67f54.txt\n", "F7D67F55.TXT"},
        {"no new/a > A.DAT > F7D67F54.TXT\n" + korean, "F7D67F55.TXT"},
        {"yes new/a > F7D67F54.TX_\n" + korean, "F7D67F55.TXT"}, // its packed name
        {"yes new/a > F7D67F54.TXY\n" + korean, "F7D67F55.TXT"}, // packed, F7D67F54.TX_ too
        {"no new/a > F7D67F54.TXT\nno new/a > F7D67F55.TXT\n" + korean, "F7D67F56.TXT"},
        // Near misses: another name on the medium.
        {"no new/a > F7D67F53.TXT\n" + korean, "F7D67F54.TXT"},
        {"no new/a > F7D67F54.DAT\n" + korean, "F7D67F54.TXT"},
        {"no new/a > A.DAT > X\\F7D67F54.TXT\n" + korean, "F7D67F54.TXT"},
    };
    for (const auto& [manifest, name] : cases) {
        fs::remove_all(root + "/out");
        ASSERT_EQ(BuildError(manifest), "(no error)") << manifest;
        // The search includes the line ends and the install name, so a longer or a different line
        // cannot match by accident.
        EXPECT_NE(Out("disk1/Corvell.fix").find(std::string("\r\n1:") + name + ">\xC7\xD1\xB1\xDB.TXT\r\n"), std::string::npos)
            << manifest << "\n" << Out("disk1/Corvell.fix");
    }
    // Letters in either case give the same digits; the extension is kept as written.
    fs::remove_all(root + "/out");
    Build("no new/k > \xED\x95\x9C\xEA\xB8\x80.txt\n");
    EXPECT_EQ(Out("disk1/F7D67F54.txt"), "korean");
}

// Every file below a folder, named on the medium by its last part unless it
// would meet another file there, in the order the line gave them; what
// each folder line gave comes before the disks.
TEST_F(BuildProject, AFolderLineGivesEveryFileBelowItAndSaysWhich)
{
    // B is written before A, and the listing below must still give A first. The two README.TXT
    // would meet in the root of the medium, so both get made names, while m1.dat keeps its own.
    Write("new/maps/B/README.TXT", "b readme");
    Write("new/maps/A/README.TXT", "a readme");
    Write("new/maps/m1.dat", Text(3000));
    Write("new/main.exe", "main");
    Build("auto new/main.exe > MAIN.EXE\nno new/maps/ > MAPS\\\nno new/main.exe > SECOND.EXE\n");
    const std::string listing = root + "/m.txt:4: new/maps/ gives 3 files:\n"
                                       "  A/README.TXT > MAPS\\A\\README.TXT\n"
                                       "  B/README.TXT > MAPS\\B\\README.TXT\n"
                                       "  m1.dat > MAPS\\m1.dat\n";
    // Compares the start of the report, which shows that the listing comes before what is said of
    // the disks.
    EXPECT_EQ(report.str().compare(0, listing.size(), listing), 0) << report.str();
    // The three files stand where their folder line stood, between MAIN.EXE and SECOND.EXE.
    EXPECT_NE(Out("disk1/Corvell.fix").find("\r\n1:MAIN.EXE\r\n1:F05D0582.TXT>MAPS\\A\\README.TXT\r\n1:F2CB8A56.TXT>MAPS\\B\\README.TXT\r\n"
                                            "1:m1.dat>MAPS\\m1.dat\r\n1:SECOND.EXE\r\n"),
              std::string::npos)
        << Out("disk1/Corvell.fix");
    EXPECT_EQ(Out("disk1/F05D0582.TXT"), "a readme");
    EXPECT_EQ(Out("disk1/F2CB8A56.TXT"), "b readme");

    // Two lines and a pattern: each gives its own.
    fs::remove_all(root + "/out");
    // The pattern has no '>' part, so m1.dat is installed under its own name. The expected text
    // goes on with root after each listing, which proves that nothing stands between the three.
    Build("no new/maps/*.dat\nauto new/maps/B/ > B\nauto new/maps/A/ > A\n");
    EXPECT_NE(report.str().find("/m.txt:3: new/maps/*.dat gives 1 file:\n  m1.dat > m1.dat\n" + root +
                                "/m.txt:4: new/maps/B/ gives 1 file:\n  README.TXT > B\\README.TXT\n" + root +
                                "/m.txt:5: new/maps/A/ gives 1 file:\n  README.TXT > A\\README.TXT\n  "),
              std::string::npos)
        << report.str();
    // No folder line, no listing.
    fs::remove_all(root + "/out");
    // A line that names a single file gives no listing, so the word is missing from the whole
    // report.
    Build("auto new/main.exe > MAIN.EXE\n");
    EXPECT_EQ(report.str().find("gives"), std::string::npos);
}

// Files of folder lines that would lie under one name, plain or packed, or
// under a name of the update's own, get made names, whichever line or order
// they come in; a file of a line of its own keeps its name.
TEST_F(BuildProject, FilesOfFolderLinesThatWouldMeetGetMadeNames)
{
    Write("new/A/README.TXT", "a");
    Write("new/B/README.TXT", "b");
    Write("new/pak/DATA.PAK", Text(4000));
    Write("new/pak/DATA.PAX", Text(5000));
    Write("new/pbk/DATA.PAK", Text(4000));
    Write("new/pbk/DATA.PBK", Text(5000));
    Write("new/own/disk1.fix", "x");
    Write("new/one", "one");
    struct Case {
        std::string manifest;
        std::vector<std::string> lines; // in the info file, each after a line end
    };
    // The made name comes from the install name, so A\README.TXT has the same digits in the first
    // four cases, whatever the order and whatever it meets. An expected line that ends in '\r'
    // shows that no '>' and install name follow, so the file kept its name. DATA.PAK and DATA.PAX
    // get made names even unpacked, because their packed names would be the same.
    const Case cases[] = {
        {"no new/A/ > A\nno new/B/ > B\n", {"1:F187FC63.TXT>A\\README.TXT", "1:F3B66DBC.TXT>B\\README.TXT"}},
        {"no new/B/ > B\nno new/A/ > A\n", {"1:F3B66DBC.TXT>B\\README.TXT", "1:F187FC63.TXT>A\\README.TXT"}},
        {"no new/A/ > A\nno new/one > README.TXT\n", {"1:F187FC63.TXT>A\\README.TXT", "1:README.TXT\r"}},
        {"no new/one > readme.txt\nno new/A/ > A\n", {"1:readme.txt\r", "1:F187FC63.TXT>A\\README.TXT"}},
        {"yes new/pak/\n", {"1:F1C3CC20.PA_>DATA.PAK", "1:F2C3B48C.PA_>DATA.PAX"}},
        {"no new/pak/\n", {"1:F1C3CC20.PAK>DATA.PAK", "1:F2C3B48C.PAX>DATA.PAX"}}, // met packed all the same
        {"yes new/pbk/\n", {"1:DATA.PA_>DATA.PAK", "1:DATA.PB_>DATA.PBK"}},      // near miss
        {"no new/own/\n", {"1:FF6D4770.fix>disk1.fix"}},
        {"no new/A/\n", {"1:README.TXT\r"}},
        {"no new/A/ > A\nread new/one > readme.txt\n", {"1:F187FC63.TXT>A\\README.TXT"}}, // a file to read keeps its name
        {"no new/A/ > A\nread new/one > README.TX\n", {"1:README.TXT>A\\README.TXT"}},   // near miss
    };
    for (const Case& c : cases) {
        fs::remove_all(root + "/out");
        ASSERT_EQ(BuildError(c.manifest), "(no error)") << c.manifest;
        const std::string info = Out("disk1/Corvell.fix");
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            // The search goes on from the last hit, so the lines must also come in this order.
            // Once one is missing, the later ones count as missing too.
            at = info.find("\n" + line, at);
            EXPECT_NE(at, std::string::npos) << c.manifest << line << "\n" << info;
        }
    }
    // Two lines of their own still meet, as before.
    fs::remove_all(root + "/out");
    // Here README.TXT comes from the last part of an install name and the source is named
    // directly, so no folder line is involved and the build refuses instead of making a name.
    EXPECT_NE(BuildError("no new/one > README.TXT\nno new/A/README.TXT > X\\README.TXT\n").find("would both lie on the medium as README.TXT"),
              std::string::npos);
}

// What build says of a file of a folder line names the line and the file.
TEST_F(BuildProject, AFolderLinesFileIsNamedWithItsLine)
{
    Write("new/setup/SETUP.EX_", "x");
    Write("new/setup/A.TXT", "a");
    EXPECT_EQ(BuildError("\nno new/setup/\n"), root + "/m.txt:4: new/setup/SETUP.EX_: its medium name SETUP.EX_ ends in '_', so the engine "
                                                      "would expand it: mark it 'yes' or 'auto', or give it another medium name");
}

TEST_F(BuildProject, RefusesAFullOutputFolderAndMissingPrograms)
{
    Write("new/a", "a");
    // Any file will do: the build refuses to mix its media with what is already there.
    Write("out/old.txt", "old");
    EXPECT_NE(BuildError("no new/a > A\n").find("/proj/out: the output folder is not empty"), std::string::npos);
    fs::remove_all(root + "/out");
    options.programDirs = {root + "/nowhere"};
    EXPECT_NE(BuildError("no new/a > A\n").find("Corvell.exe is not in"), std::string::npos);
    // The programs are looked for before the output folder is made, so a failed build leaves
    // nothing to clear away.
    EXPECT_FALSE(fs::exists(root + "/out"));
}

TEST_F(BuildProject, AutoPacksOnlyWhereItSavesRoom)
{
    Write("new/text", Text(40000));
    Write("new/noise", Random(40000, 8));
    Write("new/tiny", "tiny");
    // All three lines say 'auto'. Text packs well and takes its packed name, noise would not get
    // smaller, and four bytes need one cluster packed or not, so there is nothing to gain.
    Build("auto new/text > TEXT.TXT\nauto new/noise > NOISE.BIN\nauto new/tiny > TINY.TXT\n");
    EXPECT_TRUE(OutExists("disk1/TEXT.TX_"));
    EXPECT_TRUE(OutExists("disk1/NOISE.BIN"));
    EXPECT_TRUE(OutExists("disk1/TINY.TXT")); // one cluster either way
}

TEST_F(BuildProject, PackingThatGrowsAFileIsSaid)
{
    Write("new/noise", Random(40000, 8));
    Write("new/text", Text(40000));
    Build("yes new/noise > NOISE.BIN\nyes new/text > TEXT.TXT\nauto new/noise > AUTO.BIN\nyes new/noise > SETUP.EXE > SETUP.EX_\n");
    // The packed size is read from the medium, so the test does not depend on how good the packer
    // is. The comma is put in by hand before the last three digits. SETUP.EX_ has the same
    // contents and therefore the same size.
    const std::string noise = std::to_string(Out("disk1/NOISE.BI_").size());
    const std::string grown = noise.substr(0, noise.size() - 3) + "," + noise.substr(noise.size() - 3);
    EXPECT_EQ(warnings.str(), root + "/m.txt:3: warning: new/noise does not pack: packed, it grows from 40,000 to " + grown +
                                  " bytes; 'auto' would copy it as it is\n" + root +
                                  "/m.txt:6: warning: new/noise does not pack: packed, it grows from 40,000 to " + grown +
                                  " bytes, and its medium name SETUP.EX_ ends in '_', so it must be packed\n");
}

TEST_F(BuildProject, AnInstallNameTooLongForTheUsualFolderIsSaid)
{
    // With "Sample Title", C:\Program Files (x86)\Sample Title takes 35 of
    // the 258 bytes left beside a name and its backslash.
    Write("new/a", "a");
    const std::string at(219, 'A'), over(220, 'B');
    Build("no new/a > " + at + ".TXT\nno new/a > A.TXT\n");
    EXPECT_EQ(warnings.str(), "");
    Build("no new/a > A.TXT\nno new/a > " + over + ".TXT\nno new/a > " + at + ".TXT\n", "over");
    EXPECT_EQ(warnings.str().find(root + "/m.txt:4: warning: " + over + ".TXT (224 bytes) leaves 34 bytes of the engine's 259-byte paths"),
              0u)
        << warnings.str();
    const std::string said = warnings.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said; // once, at the longest
}

TEST_F(BuildProject, WhatTheManifestReaderSaysIsShown)
{
    Write("new/a", "a");
    // Written here and not by Build, which would put an APPNAME of its own first. A '#' after a
    // value does not start a comment, so it stays part of the name, and the warning shows the
    // maker what the name has become.
    folder.Write("C:\\proj\\m.txt", "APPNAME = T  # my app\nREGISTRY = R\nno new/a > A.TXT\n");
    options.manifest = root + "/m.txt";
    options.outDir = root + "/out";
    BuildMedia(options, report, warnings);
    EXPECT_NE(warnings.str().find(root + "/m.txt:1: warning: the value of APPNAME is 'T  # my app'"), std::string::npos) << warnings.str();
}

TEST_F(BuildProject, CountsOfOneAreSingular)
{
    Write("new/a", "a");
    // One file of one byte on one disk covers the singular in all three places. The second build
    // has two files but still one disk, so each word must follow its own count.
    Build("no new/a > A.TXT\n");
    EXPECT_NE(report.str().find("  1:A.TXT > A.TXT  1 byte\n"), std::string::npos) << report.str();
    EXPECT_NE(report.str().find("wrote 1 file on 1 disk into "), std::string::npos) << report.str();
    Write("new/b", "bb");
    Build("no new/a > A.TXT\nno new/b > B.TXT\n", "two");
    EXPECT_NE(report.str().find("  1:B.TXT > B.TXT  2 bytes\n"), std::string::npos) << report.str();
    EXPECT_NE(report.str().find("wrote 2 files on 1 disk into "), std::string::npos) << report.str();
}

TEST_F(BuildProject, AForgottenArrowIsPointedOut)
{
    Write("new/data.pak", "data");
    // Without '>' the rest of the line is one path with a blank in it, and no such file exists.
    // The hint splits it at the blank to show the line that was probably meant.
    const std::string said = BuildError("auto new/data.pak DATA.PAK\n");
    EXPECT_NE(said.find("/proj/new/data.pak DATA.PAK: no such file; if DATA.PAK is the name to install it as, the line lacks its '>': "
                        "auto new/data.pak > DATA.PAK"),
              std::string::npos)
        << said;
    fs::remove_all(root + "/out");
    EXPECT_EQ(BuildError("no new/nothing.pak\n").find("lacks its '>'"), std::string::npos); // no blank: no hint
}

TEST_F(BuildProject, AWarningIsNeverGluedToTheProgressLine)
{
    // The progress line shows only on a terminal: script(1) gives the tool one.
    if (std::system("command -v script >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "script (util-linux) is not installed";
    Write("new/a.txt", Text(200000));
    folder.Write("C:\\proj\\m.txt", "APPNAME = T\nREGISTRY = R\nyes new/a.txt > SUB\\A.TXT\n");
    const std::string output = root + "/terminal.txt";
    const std::string command = std::string(UPDATE_MEDIA) + " build " + root + "/m.txt " + root + "/out --programs " + root + "/progs";
    ASSERT_EQ(std::system(("script -qec '" + command + "' /dev/null >" + output).c_str()), 0);
    const std::string shown = ReadHost(output);
    ASSERT_NE(shown.find("packing file 1 of 1: new/a.txt"), std::string::npos) << shown; // the progress line showed
    const auto warning = shown.find("warning:");
    ASSERT_NE(warning, std::string::npos) << shown;
    const auto lineStart = shown.find_last_of("\r\n", warning);
    EXPECT_EQ(shown.substr(lineStart + 1, warning - lineStart - 1), root + "/m.txt:3: ") << shown;
}

// The progress line says what the maker knows: the manifest's files, the
// disk and the step, and OUTDIR for the folders being written; never the
// work folders (update-media-NNNN) nor the temp folder.
TEST_F(BuildProject, TheProgressLineShowsTheMakersNamesTheDiskAndTheStep)
{
    if (std::system("command -v script >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "script (util-linux) is not installed";
    Write("new/big.dat", Text(900000) + Random(1200000, 5)); // packed, cut over two disks
    Write("new/small.txt", Text(3000));
    folder.Write("C:\\proj\\m.txt", "APPNAME = T\nREGISTRY = R\nyes new/big.dat > BIG.DAT\nno new/small.txt > SMALL.TXT\n");
    const std::string output = root + "/terminal.txt";
    fs::create_directory(root + "/tmp");
    // OUTDIR as the maker would give it, short enough for a whole line.
    const std::string command = "cd " + root + " && TMPDIR=" + root + "/tmp " + UPDATE_MEDIA +
                                " build m.txt out --images --programs progs";
    ASSERT_EQ(std::system(("script -qec '" + command + "' /dev/null >" + output).c_str()), 0);
    std::vector<std::string> lines;
    std::string line;
    for (const char c : ReadHost(output)) {
        if (c == '\r' || c == '\n') {
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    auto shows = [&](const std::string& text) {
        for (const std::string& shown : lines)
            if (shown.rfind(text, 0) == 0)
                return true;
        return false;
    };
    const std::string out = "out";
    for (const std::string& step :
         {std::string("packing file 1 of 2: new/big.dat (2,100,000 bytes)"), std::string("disk 1: how much of new/big.dat fits: trying "),
          std::string("disk 1: writing part 1 of new/big.dat as BIG.DA1_"), std::string("disk 2: writing part 2 of new/big.dat as BIG.DA2_"),
          std::string("disk 2: writing new/small.txt as SMALL.TXT"), "checking disk 1: expanding " + out + "/disk1: BIG.DA1_",
          std::string("disk 2: making the image disk2.img"), "reading " + out + "/disk2.img",
          "checking disk 2: expanding " + out + "/disk2.img: BIG.DA2_"})
        EXPECT_TRUE(shows(step)) << step;
    for (const std::string& shown : lines) {
        EXPECT_EQ(shown.find("update-media-"), std::string::npos) << shown;
        EXPECT_EQ(shown.find(root + "/tmp"), std::string::npos) << shown;
    }
}

// ---- floppy images -------------------------------------------------------------

// Every file on an image, as mtools copies it out: relative name -> bytes.
std::map<std::string, std::string> ImageFiles(const std::string& image)
{
    ScratchFolder work;
    // The bytes are read into the map before work goes out of scope, so callers do not depend on
    // the extracted files.
    FloppyImage::Extract(image, work.Path());
    std::map<std::string, std::string> files;
    for (auto& entry : fs::recursive_directory_iterator(work.Path()))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), work.Path()).string()] = ReadHost(entry.path().string());
    return files;
}

TEST_F(BuildProject, ImagesHoldWhatTheDiskFoldersHoldWithTheirTimes)
{
    Write("new/readme.txt", Text(50000), 1);
    Write("new/movie.avi", Random(FloppyBytes, 3), 2); // two 720K disks and a bit
    Write("new/voice.dat", "voice", 4);
    const std::string manifest = "no new/readme.txt > README.TXT\nno new/movie.avi > MOVIE.AVI\nno new/voice.dat > SOUND\\VOICE.DAT > SOUND\\VOICE.DAT\n";
    // The one geometry is used for folders and images, so disk n must hold the same files in both
    // and can be compared directly.
    options.geometry = FindDiskFormat("720K")->geometry;
    Build(manifest, "folders");
    options.images = true;
    Build(manifest, "images");
    EXPECT_EQ(OutFiles("images"), (std::vector<std::string>{"disk-format.txt", "disk1.img", "disk2.img", "disk3.img"}));
    EXPECT_NE(report.str().find("disk1.img: 730,112 bytes of 730,112"), std::string::npos) << report.str();
    for (int disk = 1; disk <= 3; ++disk) {
        const std::string image = root + "/images/disk" + std::to_string(disk) + ".img";
        // The raw size, 1,440 sectors of 512 bytes. It is larger than the 730,112 bytes in the
        // report, which count just the data area.
        EXPECT_EQ(fs::file_size(image), 737280u);
        // The label field has 11 characters, so "Sample Title" loses its last letter, and it is
        // written in capitals.
        EXPECT_EQ(ReadHost(image).substr(43, 11), "SAMPLE TITL"); // the boot sector's volume label
        std::map<std::string, std::string> inFolder;
        const std::string diskFolder = root + "/folders/disk" + std::to_string(disk);
        for (auto& entry : fs::recursive_directory_iterator(diskFolder))
            if (entry.is_regular_file())
                inFolder[fs::relative(entry.path(), diskFolder).string()] = ReadHost(entry.path().string());
        EXPECT_EQ(ImageFiles(image), inFolder) << disk;
    }
    // The files keep their times (FAT holds them to two seconds), read in
    // the users' zone that they were written in.
    {
        ScratchFolder work;
        FloppyImage::Extract(root + "/images/disk3.img", work.Path(), TimeZone(TimeZone::UsersDefault));
        const auto time = [](const std::string& path) { return fs::last_write_time(path).time_since_epoch(); };
        const auto difference = time(work.Path() + "/SOUND/VOICE.DAT") - time(root + "/folders/disk3/SOUND/VOICE.DAT");
        // The sign depends on which way the time was rounded, so the difference is made positive
        // before it is compared.
        EXPECT_LE(std::chrono::duration_cast<std::chrono::seconds>(difference < difference.zero() ? -difference : difference).count(), 2);
    }

    // verify reads the images as it reads the folders, and names the images.
    VerifyOptions verify;
    verify.dirs = {root + "/images"};
    verify.readNote = true;
    std::ostringstream out, problems;
    // No errors does not mean that nothing is said: problems also gets the warnings, and the check
    // of disk1.img/Corvell.fix below reads one of its messages.
    EXPECT_EQ(VerifyMedia(verify, out, problems).errors, 0) << problems.str();
    EXPECT_NE(out.str().find("medium " + root + "/images/disk3.img: disk 3\n"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("update-media-"), std::string::npos) << "a work folder is named: " << out.str();
    EXPECT_NE(out.str().find("disks: 720K (730,112 bytes, 112 root entries, 1024-byte clusters), as noted in"), std::string::npos);
    EXPECT_NE(problems.str().find(root + "/images/disk1.img/Corvell.fix:"), std::string::npos) << problems.str();

    // The same input gives the same images.
    Build(manifest, "again");
    for (int disk = 1; disk <= 3; ++disk) {
        const std::string name = "/disk" + std::to_string(disk) + ".img";
        // EXPECT_TRUE on the comparison, because EXPECT_EQ would print both images, 737,280 bytes
        // each, when they differ.
        EXPECT_TRUE(ReadHost(root + "/images" + name) == ReadHost(root + "/again" + name)) << name;
    }
}

TEST_F(BuildProject, AnImageOfAnotherFormatThanNotedIsAnError)
{
    Write("new/a.txt", "a");
    options.images = true;
    Build("no new/a.txt > A.TXT\n");
    options.geometry = FindDiskFormat("2.88M")->geometry;
    Build("no new/a.txt > A.TXT\n", "big");
    // The 2.88M image replaces the first one, while disk-format.txt beside it still notes 1.44M.
    // The image is sound in itself, so the one error expected comes from the format.
    fs::copy_file(root + "/big/disk1.img", root + "/out/disk1.img", fs::copy_options::overwrite_existing);
    VerifyOptions verify;
    verify.dirs = {root + "/out"};
    verify.readNote = true;
    std::ostringstream out, problems;
    EXPECT_EQ(VerifyMedia(verify, out, problems).errors, 1);
    EXPECT_NE(problems.str().find("/out/disk1.img: error: is a 2.88M image (2,949,120 bytes), not a 1.44M one"), std::string::npos)
        << problems.str();
}

// ---- files for the user to read ----------------------------------------------

// A message with the project's folder left out where it starts.
std::string FromProject(std::string message, const std::string& root)
{
    // Works at the start of the message alone: the path in "m.txt:3: .../new/none.txt" keeps its
    // root, and the cases that expect it write it out. A message shorter than root compares as
    // different and stays as it is.
    if (message.compare(0, root.size() + 1, root + "/") == 0)
        message.erase(0, root.size() + 1);
    return message;
}

TEST_F(BuildProject, FilesToReadLieInTheRootOfTheirDiskAsTheyAre)
{
    const std::string readme = Text(5000); // packs well, and still lies as it is
    Write("new/readme.txt", readme, 5);
    Write("docs/install.txt", "install", 6);
    // As large as a floppy, so it reaches disk 2 and the file reserved for that disk has a place
    // to lie.
    Write("new/movie.avi", Random(FloppyBytes, 3), 2);
    // A line without a disk puts its file on disk 1. One without '>' uses the last part of the
    // source name, so docs/install.txt lies as install.txt.
    const std::string manifest = "no new/movie.avi > MOVIE.AVI\n"
                                 "read new/readme.txt > README.TXT\n"
                                 "read disk 2 docs/install.txt\n";
    Build(manifest);
    EXPECT_EQ(OutFiles(), (std::vector<std::string>{"disk-format.txt", "disk1/Brevant.bin", "disk1/Corvell.exe", "disk1/Corvell.fix",
                                                    "disk1/MOVIE.AVI1", "disk1/README.TXT", "disk1/disk1.fix", "disk2/MOVIE.AVI2",
                                                    "disk2/disk2.fix", "disk2/install.txt"}));
    EXPECT_EQ(Out("disk1/README.TXT"), readme);
    EXPECT_EQ(Out("disk2/install.txt"), "install");
    EXPECT_EQ(OutTime("disk1/README.TXT"), Ticks(2020, 1, 6, 12));
    EXPECT_EQ(OutTime("disk2/install.txt"), Ticks(2020, 1, 7, 12));
    // The info file does not name them: the engine installs nothing of them.
    EXPECT_EQ(Out("disk1/Corvell.fix").find("README"), std::string::npos);
    EXPECT_EQ(Out("disk1/Corvell.fix").find("install"), std::string::npos);
    EXPECT_NE(report.str().find("\n  1:README.TXT  5,000 bytes, to read, not installed\n  2:install.txt  7 bytes, to read, not installed\n"),
              std::string::npos)
        << report.str();
    // Files to read are counted apart from the one file that is installed.
    EXPECT_NE(report.str().find("\nwrote 1 file and 2 files to read on 2 disks into "), std::string::npos) << report.str();

    // verify finds nothing wrong: it notes them as files the update does not use.
    VerifyOptions verify;
    verify.dirs = {root + "/out"};
    verify.readNote = true;
    std::ostringstream out, problems;
    EXPECT_EQ(VerifyMedia(verify, out, problems).errors, 0) << problems.str();
    const std::string said = out.str() + problems.str();
    EXPECT_NE(said.find("/out/disk1/README.TXT is not used by the update"), std::string::npos) << said;
    EXPECT_NE(said.find("/out/disk2/install.txt is not used by the update"), std::string::npos) << said;

    // In one folder they lie beside everything else.
    options.oneDir = true;
    // No disk size is given, so the movie stays whole and no second marker appears.
    Build("no new/movie.avi > MOVIE.AVI\nread new/readme.txt > README.TXT\n", "one");
    EXPECT_EQ(OutFiles("one"), (std::vector<std::string>{"Brevant.bin", "Corvell.exe", "Corvell.fix", "MOVIE.AVI", "README.TXT", "disk1.fix"}));
}

TEST_F(BuildProject, AFileToReadNeedsItsDiskAndRoomOnIt)
{
    Write("new/a.txt", "a");
    Write("new/big.txt", Random(FloppyBytes, 9));
    Write("new/movie.avi", Random(FloppyBytes, 3));
    // FAT's years in the users' zone (Seoul): the last noon of 1979 is too
    // early, the first of 1980 is not.
    Write("new/old.txt", "old");
    // Replaces the time that Write gave the file. Noon UTC is 21:00 in Seoul, so the date is the
    // same in both zones.
    folder.SetWriteTime("C:\\proj\\new\\old.txt", Ticks(1979, 12, 31, 12));
    Write("new/new.txt", "new");
    folder.SetWriteTime("C:\\proj\\new\\new.txt", Ticks(1980, 1, 1, 12));
    struct Case {
        bool oneDir;
        std::string manifest;
        std::string expected;
    };
    // Disk 2 exists just when the movie is in the set, which takes two floppies because of the
    // programs. In one folder there is disk 1 and no other, but any size fits on it, so big.txt
    // passes there and fails on a floppy.
    const Case cases[] = {
        {false, "read disk 1 new/a.txt\n", "(no error)"},
        {false, "read disk 2 new/a.txt\n", "m.txt:3: a.txt is for disk 2, but the set has 1 disk"},
        {false, "no new/movie.avi > MOVIE.AVI\nread disk 2 new/a.txt\n", "(no error)"},
        {false, "no new/movie.avi > MOVIE.AVI\nread disk 3 new/a.txt\n", "m.txt:4: a.txt is for disk 3, but the set has 2 disks"},
        {true, "read disk 1 new/a.txt\n", "(no error)"},
        {true, "read disk 2 new/a.txt\n", "m.txt:3: a.txt is for disk 2, but the set has 1 disk"},
        {false, "read new/big.txt\n", "m.txt:3: big.txt (1,457,664 bytes) does not fit on disk 1 beside the files that disk 1 must hold"},
        {true, "read new/big.txt\n", "(no error)"},
        {false, "read new/none.txt\n", "m.txt:3: " + root + "/new/none.txt: no such file"},
        {false, "read new/old.txt\n", "m.txt:3: " + root + "/new/old.txt is dated 1979-12-31"},
        {false, "read new/new.txt\n", "(no error)"},
    };
    for (const Case& c : cases) {
        options.oneDir = c.oneDir;
        fs::remove_all(root + "/out");
        // Compares as many characters as the case expects, so a message may go on after them.
        // FromProject takes away the folder, which differs from run to run.
        EXPECT_EQ(FromProject(BuildError(c.manifest), root).substr(0, c.expected.size()), c.expected) << c.manifest << (c.oneDir ? " (one folder)" : "");
    }
}

TEST_F(BuildProject, AFileToReadTakesNoNameThatAnotherFileOfItsSetHas)
{
    Write("new/a", "a");
    Write("new/b", Text(6000));
    Write("new/big", Random(FloppyBytes, 7));
    // A file to read is not packed, so its own name counts, and it is held against what the other
    // files are called on the medium: DATA.PAK packed is DATA.PA_ and leaves DATA.PAK free. Names
    // are compared without regard to case, and parts, folders and the short names that mtools
    // makes count as well.
    const std::pair<std::string, std::string> cases[] = {
        {"read new/a > Corvell.fix\n", "m.txt:3: the file to read new/a would lie on the medium as Corvell.fix, a name that the update itself uses"},
        {"read new/a > DISK1.FIX\n", "m.txt:3: the file to read new/a would lie on the medium as DISK1.FIX, a name that the update itself uses"},
        {"read new/a > BREVANT.BIN\n", "m.txt:3: the file to read new/a would lie on the medium as BREVANT.BIN, a name that the update itself uses"},
        {"read new/a > DISK1.FIXED\n", "(no error)"},
        {"yes new/b > DATA.PAK\nread new/a > data.pa_\n",
         "m.txt:4: DATA.PAK (line 3) and the file to read new/a (line 4) would both lie on the medium as data.pa_: give one of them "
         "another medium name, or mark one 'no' so that it is not packed"},
        {"yes new/b > DATA.PAK\nread new/a > DATA.PAK\n", "(no error)"}, // packed, it lies as DATA.PA_
        {"no new/b > B.TXT\nread new/a > b.txt\n", "m.txt:4: B.TXT (line 3) and the file to read new/a (line 4) would both lie on the medium as b.txt"},
        {"no new/b > B.TXT\nread new/a > B.TX\n", "(no error)"},
        {"read new/a > A.TXT\nread new/b > A.TXT\n", "m.txt:4: the file to read new/a (line 3) and the file to read new/b (line 4) would both"},
        {"no new/big > X.DAT\nread new/a > X.DAT1\n", "m.txt:4: X.DAT (line 3) and the file to read new/a (line 4) would both lie on the medium as X.DAT1"},
        {"no new/b > SUB\\B.TXT > SUB\\B.TXT\nread new/a > sub\n", "m.txt:4: sub lies where line 3 needs a folder of that name on the medium"},
        {"no new/b > ABCDEFGHIJ.TXT\nread new/a > ABCDEF~1.TXT\n",
         "m.txt:4: ABCDEF~1.TXT (line 4) and ABCDEFGHIJ.TXT (line 3) cannot lie side by side on a FAT disk"},
        {"no new/b > ABCDEFGHIJ.TXT\nread new/a > ABCDEF~2.TXT\n", "(no error)"},
    };
    for (const auto& [manifest, expected] : cases) {
        fs::remove_all(root + "/out");
        EXPECT_EQ(FromProject(BuildError(manifest), root).substr(0, expected.size()), expected) << manifest;
        // A refusal must come before anything is written, and a case without error must really
        // have built.
        EXPECT_EQ(fs::exists(root + "/out"), expected == "(no error)") << manifest;
    }
}

// The command line itself.
int RunTool(const std::string& arguments, std::string* output = nullptr)
{
    return RunShell(std::string(UPDATE_MEDIA) + " " + arguments, output);
}

// pack writes the bytes that build writes for a file packed from the same
// name on the medium, in any case: the header keeps the character the '_'
// took the place of, in the case of the name on the medium.
TEST_F(BuildProject, PackGivesTheBytesBuildWrites)
{
    Write("new/main.exe", Text(20000));
    Write("new/readme", Text(3000));
    Write("new/Setup.exe", Text(4000));
    // Source and medium names differ in case on two of the lines, so the header shows which of the
    // two names its character comes from.
    Build("yes new/main.exe > MAIN.EXE\nyes new/readme > README\nyes new/Setup.exe > SETUP.EXE > SETUP.EX_\n");
    const std::pair<const char*, const char*> cases[] = {
        {"main.exe", "MAIN.EX_"}, {"readme", "README_"}, {"Setup.exe", "SETUP.EX_"}};
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(out);
        std::string output;
        EXPECT_EQ(RunTool("pack " + root + "/new/" + in + " " + root + "/" + out, &output), 0) << output;
        // EXPECT_TRUE keeps two packed files from being printed in full when they differ.
        EXPECT_TRUE(ReadHost(root + "/" + out) == Out(std::string("disk1/") + out));
    }
    // Byte 9 of the header. The source is main.exe, but MAIN.EXE on the medium gives a capital E.
    // README_ has the '_' added and no character replaced, so the byte is zero.
    EXPECT_EQ(Out("disk1/MAIN.EX_")[9], 'E');
    EXPECT_EQ(Out("disk1/README_")[9], '\0');
}

TEST(BuildCommand, HelpUsageAndErrors)
{
    std::string output;
    EXPECT_EQ(RunTool("build --help", &output), 0);
    EXPECT_NE(output.find("usage: update-media build MANIFEST OUTDIR"), std::string::npos);
    // The guide it points to is there: in the source tree, for a tool not installed.
    EXPECT_NE(output.find(std::string("the maker's guide,\n") + ZEMA_SOURCE_DIR + "/docs/makers-guide.md\n"), std::string::npos) << output;
    EXPECT_NE(output.find("--disk-size BYTES"), std::string::npos);
    EXPECT_EQ(RunTool("build only-one", &output), 2);
    EXPECT_EQ(RunTool("build m o --disk-size 12x", &output), 2);
    EXPECT_NE(output.find("--disk-size takes a number, not '12x'"), std::string::npos);
    EXPECT_EQ(RunTool("build m o --bogus", &output), 2);
    // No manifest called m is needed: the status 2 shows that the options are refused before a
    // file is opened, which would give 1 as in the last check of this test.
    const std::pair<const char*, const char*> refused[] = {
        {"--disk-size 1474560", "--disk-size is the data area, and 1474560 is the raw size of a 1.44M floppy, whose data area is 1457664 bytes: give --disk 1.44M"},
        {"--disk-size 737280", "give --disk 720K"},
        {"--disk 360K", "--disk takes 1.44M, 1.2M, 720K or 2.88M, not '360K'"},
        {"--disk 720K --disk-size 100000", "give --disk or --disk-size, not both"},
        {"--images --one-dir", "it does not go with --one-dir"},
        {"--images --disk-size 100000", "--images makes images of the floppy formats"},
        {"--images --disk 720K --root-entries 16", "--images makes images of the floppy formats"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(RunTool(std::string("build m o ") + c.first, &output), 2) << c.first;
        EXPECT_NE(output.find(c.second), std::string::npos) << c.first << ": " << output;
    }
    EXPECT_EQ(RunTool("build /nonexistent/m.txt /nonexistent/out", &output), 1);
    EXPECT_NE(output.find("/nonexistent/m.txt: cannot open the file"), std::string::npos) << output;
}

TEST(BuildCommand, AnInstalledToolFindsItsProgramsBesideItself)
{
    // The layout of cmake --install: bin/update-media, share/zema-update/.
    ScratchFolder prefix;
    const std::string p = prefix.Path();
    fs::create_directories(p + "/bin");
    fs::create_directories(p + "/share/zema-update");
    // The copy also takes over the permissions, so it can be run from its new place.
    fs::copy_file(UPDATE_MEDIA, p + "/bin/update-media");
    // The stream is a temporary and closes at the end of the statement, so the contents are on
    // disk before the tool runs. The programs are plain texts here; the build copies them without
    // looking at what they are.
    std::ofstream(p + "/share/zema-update/Corvell.exe", std::ios::binary) << "installed launcher";
    std::ofstream(p + "/share/zema-update/Brevant.bin", std::ios::binary) << "installed engine";
    std::ofstream(p + "/a.txt") << "a";
    // a.txt is relative and lies beside the manifest, not in the folder that the test runs in.
    std::ofstream(p + "/m.txt") << "APPNAME = T\nREGISTRY = R\nno a.txt > A.TXT\n";
    std::string output;
    // No --programs, so the tool has to find them from its own place, in ../share/zema-update.
    const std::string run = p + "/bin/update-media build " + p + "/m.txt " + p + "/out";
    const int status = std::system((run + " >" + p + "/output.txt 2>&1").c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << ReadHost(p + "/output.txt");
    EXPECT_EQ(ReadHost(p + "/out/disk1/Corvell.exe"), "installed launcher");
    EXPECT_EQ(ReadHost(p + "/out/disk1/Brevant.bin"), "installed engine");
    // Made before help is asked for, since the tool names the guide that it finds; with none
    // beside it, it would not name this one.
    fs::create_directories(p + "/share/doc/zema-update");
    std::ofstream(p + "/share/doc/zema-update/makers-guide.md") << "# the guide\n";
    std::system((p + "/bin/update-media build --help >" + p + "/help.txt").c_str());
    EXPECT_NE(ReadHost(p + "/help.txt").find(p + "/share/zema-update"), std::string::npos) << ReadHost(p + "/help.txt");
    // The guide installed with it, not the one of the source tree.
    EXPECT_NE(ReadHost(p + "/help.txt").find(p + "/share/doc/zema-update/makers-guide.md\n"), std::string::npos) << ReadHost(p + "/help.txt");

    EXPECT_EQ(RunTool("--version", &output), 0);
    // rfind with position 0 can match at the very start alone, so this asks whether the output
    // begins with the tool's name and leaves the version open.
    EXPECT_EQ(output.rfind("update-media ", 0), 0u) << output;
}

} // namespace
