// The entries of an info file checked against the media, as the engine
// would apply them: each file and part on every medium that holds its
// disk's marker, packed files and parts expanding completely, the parts of
// a split file adding up, and disks asked for in an order the user can
// follow. Notes the files the entries use.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/info/FileEntry.h"
#include "tools/update-media/base/Progress.h"
#include "tools/update-media/set/MediaSet.h"
#include "tools/update-media/verify/VerifyReport.h"

class EntryCheck {
public:
    // infoWhere: the info file as messages name it.
    EntryCheck(const MediaSet& set, VerifyReport& report, Progress& progress, const std::string& infoWhere);

    // One entry, on line of the info file; folderWarning: what to say about
    // the folder it goes into, when it is the first of its folder.
    void Check(const FileEntry& entry, int line, const std::string& folderWarning);
    // Disks asked for in an order that makes the user put an earlier disk
    // back (harmless in one folder). After the last entry.
    void CheckDiskOrder();

    // Whether the entries use the host file (a path below a medium's folder).
    bool Uses(const std::string& hostPath) const;

private:
    std::string At(int line) const;
    std::vector<const Medium*> Holders(int disk, int line);
    bool CheckFile(int line, int disk, const std::string& what, std::uint64_t& size, std::uint64_t& packedSize, bool& packed,
                   void (*path)(const FileEntry&, int, char*, const char*), const FileEntry& entry, int part);
    void CheckSplit(const FileEntry& entry, int line, const std::string& head);

    const MediaSet& set;
    VerifyReport& report;
    Progress& progress;
    std::string infoWhere;
    std::set<int> missingMarkers;
    std::map<std::string, int> installLines;
    std::vector<std::pair<int, int>> diskSequence; // disk, line
    std::set<std::string> used;                     // the files the entries use, as the host names them
};
