// Compares an installed release (OLD) with a new one (NEW), two folders as
// installed, for an update that brings NEW's files over OLD's:
//
// - A file's path is its path below the release's folder with '/' between
//   folders ("data/maps/a.dat"); files are taken in byte order of their
//   paths (a folder's files and folders sorted by name, a folder's name
//   counted with its '/'), so the same trees always give the same order.
// - Names are compared as Windows compares them, without regard to the case
//   of letters: NEW's "Data/A.DAT" is OLD's "DATA/a.dat".
// - A file of NEW is brought when OLD lacks it or its bytes differ; sizes are
//   compared first, and bytes only where the sizes agree (FileComparer).
// - What the engine cannot do is said at once (DiffReport): it makes no
//   folders, so a file in a folder that OLD lacks is refused (or left out,
//   with skipNewFolders, and named in a warning); it deletes nothing, so a
//   file of OLD that NEW lacks is a warning; it asks before it replaces an
//   installed file that is not older than the new one, so a changed file
//   whose new time, as a FAT disk keeps it, is not later than the installed
//   one's is a warning; a file it brings dated outside the years a FAT disk
//   holds (1980 to 2107, local time) is refused, every one in one run.
// - Symbolic links and special files (devices, pipes, sockets) are neither
//   followed nor compared: each is left out, named in a warning.
// - What the choices exclude is left out of both trees, unnamed; a folder
//   that holds a set of update media (disk-format.txt beside disk folders
//   or images, as build writes one) is left out, named in a warning.
// - Hidden files and editor backups that the update brings (a name that
//   starts with '.', or ends in '~' or ".swp") are named in one warning
//   at the end.
//
// Both trees are walked once, folder by folder side by side; memory holds
// the entries of the folders on the way down to the current one, never a
// list of the whole tree nor any file's contents.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/update-media/diff/DiffReport.h"
#include "tools/update-media/diff/Exclusions.h"
#include "tools/update-media/diff/FileComparer.h"

class TreeDiff {
public:
    // Called for each file that the update brings, in byte order of paths.
    using FileSink = std::function<void(const std::string& path, bool added)>;

    struct Counts {
        std::uint64_t same = 0;    // left out: the same bytes
        std::uint64_t changed = 0; // brought: other bytes
        std::uint64_t added = 0;   // brought: OLD lacks it
        std::uint64_t removed = 0; // in OLD alone (warned)
        std::uint64_t leftOut = 0; // in NEW, not brought: in a new folder, or not a regular file
    };

    struct Choices {
        bool skipNewFolders = false;         // leave out the files of folders that OLD lacks (else refused)
        bool verbose = false;                // and name each of them (else one warning a folder)
        std::vector<std::string> excluded;   // patterns (Exclusions)
    };

    TreeDiff(const std::string& oldRoot, const std::string& newRoot, const Choices& choices, DiffReport& report);
    TreeDiff(const std::string& oldRoot, const std::string& newRoot, bool skipNewFolders, DiffReport& report)
        : TreeDiff(oldRoot, newRoot, Choices{skipNewFolders, false, {}}, report)
    {
    }
    TreeDiff(const TreeDiff&) = delete;
    TreeDiff& operator=(const TreeDiff&) = delete;

    // Walks both trees. Raises MediaError when a folder or a file cannot be
    // read; every other problem goes to the report.
    void Run(const FileSink& sink);

    const Counts& Totals() const { return counts; }

    // The time a FAT disk gives a file of the last-write time seconds (since
    // 1970, UTC): whole seconds, even ones (FAT keeps local times to two
    // seconds; the users' zones are whole minutes off UTC).
    static std::int64_t OnDisk(std::int64_t seconds);

    struct Item; // an entry of a folder, as the walk sees it

private:
    // path below NEW, oldPath below OLD: the same names, maybe in another case.
    void CompareFolders(const std::string& path, const std::string& oldPath);
    void CompareFiles(const std::string& path, const std::string& oldPath, const Item& newFile, const Item& oldFile);
    void NewFolder(const std::string& path);
    std::uint64_t FilesBelow(const std::string& root, const std::string& path);
    // The entries of root's folder path, without those excluded and the
    // folders that hold a set (each of those named).
    std::vector<Item> Entries(const std::string& root, const std::string& path);
    void Bring(const std::string& path, bool added);
    void ReportHidden();
    void CheckTimes(const std::string& path, const std::string& oldPath);
    // Whether a FAT disk holds the time of NEW's file in the users' zone;
    // refused in the report when not.
    bool FatHolds(const std::string& path);
    std::string NewPath(const std::string& path) const;
    std::string OldPath(const std::string& path) const;

    std::string oldRoot;
    std::string newRoot;
    bool skipNewFolders;
    bool verbose;
    Exclusions exclusions;
    DiffReport& report;
    FileComparer comparer;
    const FileSink* sink = nullptr;
    Counts counts;
    // The hidden files and backups brought, by the first hidden part of
    // their paths (a folder's with its '/'): the first few named, the rest counted.
    std::vector<std::pair<std::string, std::uint64_t>> hidden;
    std::uint64_t hiddenFiles = 0;
    std::uint64_t hiddenUnnamed = 0;
    std::string hiddenLast;
};
