// Makes two releases from a seed: folders nested a few deep, names of every
// kind (Korean, mixed case, NEW spelling a file or folder of OLD in another
// case, one name in two folders, a name that meets another's part or short
// name on the medium), and files added, changed (sizes apart, or
// one byte apart) with a later time or one that is not later (both sides of
// a disk's two seconds), the same bytes with the same or another time,
// removed (alone, or with their folder), and files in folders that OLD
// lacks (and, now and then, such a folder with no files), and now and then
// what is no regular file (a FIFO, links). The build's
// options are those of the random sets: images, floppy folders, disks of a
// size of one's own, one folder. The same seed always gives the same pair.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/random/Dice.h"
#include "tests/random/NameMaker.h"
#include "tests/random/ReleasePair.h"

class PairGenerator {
public:
    explicit PairGenerator(std::uint64_t seed);

    ReleasePair Make();

private:
    struct Folder {
        std::string oldPath, newPath; // empty for the root; newPath spelt NEW's way
        int depth = 0;
        bool inOld = true, inNew = true;
    };
    void Options(RandomSet& set);
    void Folders();
    void OldFiles(ReleasePair& pair);
    void AddedFiles(ReleasePair& pair, int count);
    void FreshFolders(ReleasePair& pair);
    void OddFiles(ReleasePair& pair);
    void Update(ReleasePair& pair);
    std::string FreeName(const std::string& parentKey, bool folder);
    std::string Neighbour(const std::string& name);
    std::string OtherCase(const std::string& name);
    std::string Bytes(std::size_t size);
    std::size_t Size();
    static std::string Child(const std::string& folder, const std::string& name) { return folder.empty() ? name : folder + "/" + name; }

    std::uint64_t seed;
    Dice dice;
    NameMaker names;
    std::vector<Folder> folders;
    std::set<std::string> taken;         // keys of every path in either release
    std::map<std::string, std::vector<std::string>> filesIn; // file names given so far, by their folder's key
    std::vector<std::string> usedNames;  // file names given so far, for one name in two folders
    std::int64_t release = 0;            // around when OLD was made
    std::uint64_t maxSize = 0;           // of one file: a disk of one's own holds a few parts of it
    std::uint64_t budget = 0;            // bytes the update brings, left
};
