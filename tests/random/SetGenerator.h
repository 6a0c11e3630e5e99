// Makes a random set from a seed: the build's options, the manifest's
// values and new files (names of every kind, sizes at the edges of a disk,
// a root folder and a subfolder, every packing, times up to FAT's ends, now
// and then files of one folder under one folder or pattern line), the
// user's installation; and, now and then, a manifest spoilt on purpose.
// The same seed always gives the same set.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/random/Dice.h"
#include "tests/random/MediumNames.h"
#include "tests/random/NameMaker.h"
#include "tests/random/RandomSet.h"

class SetGenerator {
public:
    // Mixed: the sets of an ordinary run. Trial: a set for a trial under
    // Wine with the real programs (floppies of two disks or more, a few
    // small files, no bad manifest).
    enum class Flavour { Mixed, Trial };
    explicit SetGenerator(std::uint64_t seed, Flavour flavour = Flavour::Mixed);

    RandomSet Make();

    // What a first build of the set (the probe) left on its disks, from
    // disk 1: bytes used and root entries used.
    struct Probe {
        std::vector<std::uint64_t> usedBytes;
        std::vector<int> rootUsed;
    };
    // Gives the set's edge its size: the last file fills the last disk to
    // the byte (or a byte less, or one over), or files fill its root to the
    // last entry (or one over). An edge the disks cannot meet exactly is
    // dropped (the set stays good).
    static void MeetEdge(RandomSet& set, const Probe& probe);

    // The FAT years in the users' zone, as seconds since 1970: the first
    // second of 1980 and the last of 2107.
    static std::int64_t FatFirst(const std::string& zone);
    static std::int64_t FatLast(const std::string& zone);
    // Bytes of a kind (0 text, 1 noise, 2 zeros, 3 half text half noise).
    static std::string Bytes(std::size_t size, int kind, std::uint64_t seed);

private:
    void Options(RandomSet& set);
    void Values(RandomSet& set);
    void Files(RandomSet& set);
    NewFile OneFile(RandomSet& set);
    void FolderLineFiles(RandomSet& set, int count);
    NewFile FolderLineFile(RandomSet& set, const std::string& prefix, const std::string& folder, bool flat, const std::string& pack);
    bool InstallClash(const std::string& key) const;
    void FolderEdge(RandomSet& set);
    void EdgeFile(RandomSet& set);
    std::uint64_t Size(const RandomSet& set, bool inFolder);
    std::int64_t Time(const RandomSet& set);
    void Before(const RandomSet& set, NewFile& file);
    void Installation(RandomSet& set);
    void FitDisks(RandomSet& set);
    void ShortNameMeeting(RandomSet& set);

    std::uint64_t seed;
    Flavour flavour;
    Dice dice;
    NameMaker names;
    MediumNames book;
    std::vector<std::string> installKeys; // upper case
    std::vector<std::string> hostNames;
    std::int64_t release = 0;             // the time most new files share
    std::uint64_t budget = 0;             // bytes of new files left to the set (a run stays short)
    bool folderEdge = false;
};
