// A random set: the options of one update-media build, the manifest's
// values and new files, the programs for disk 1, the user's installation,
// and what the set is meant to prove (a bad manifest is refused naming its
// line; an edge of a disk or root folder is met exactly).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/random/NewFile.h"

struct RandomSet {
    std::uint64_t seed = 0;
    std::string summary; // what kind of set, in a few words

    // ---- build options
    std::string format;          // --disk (1.44M, 1.2M, 720K, 2.88M); empty: not given
    std::uint64_t diskSize = 0;  // --disk-size; 0: not given
    int rootEntries = 0;         // --root-entries; 0: not given
    bool images = false;         // --images
    bool oneDir = false;         // --one-dir
    std::string timeZone;        // --time-zone; empty: not given (Asia/Seoul)
    // The disks those options give: data bytes (0: one folder of any
    // size), root entries with the volume label's, cluster bytes.
    std::uint64_t capacity = 0;
    int rootTotal = 0;
    std::uint64_t cluster = 512;

    std::string Zone() const { return timeZone.empty() ? "Asia/Seoul" : timeZone; }
    std::vector<std::string> BuildOptions() const;

    // ---- programs for disk 1 (stand-ins of the given sizes)
    std::size_t launcherSize = 0;
    std::size_t engineSize = 0;
    std::int64_t programTime = 0;

    // ---- the manifest's values (UTF-8); empty: not given
    std::string appName, registry, zelvan, mode;
    std::vector<NewFile> files;
    // Files given by one folder or pattern line in place of lines of their
    // own: files[first] to files[first + count - 1], in the order the line
    // gives them (byte order of their paths below the folder).
    struct FolderLine {
        std::size_t first = 0;
        std::size_t count = 0;
        std::string file;    // FILE as written: "new/lines1/" or "new/lines1/*"
        std::string install; // INSTALL-NAME as written; empty: none
        std::string pack;
    };
    std::vector<FolderLine> folderLines;

    // ---- the user's system
    std::string installDir;                   // a Windows path, UTF-8 ("C:\\GAME")
    std::vector<std::string> installFolders;  // below installDir, as the installation spells them
    std::vector<std::pair<std::string, std::string>> untouched; // files the update leaves alone: name, bytes
    int expansionValue = -1;                  // the ZELVANREGISTRY value recorded; -1: none

    // ---- the manifest's text
    bool crlf = false;
    bool bom = false;
    bool keysLast = false; // the key lines after the file lines
    struct ExtraLine {
        std::size_t before = 0; // inserted before file line number `before` (files.size(): at the end)
        std::string text;
        bool atFault = false;
    };
    std::vector<ExtraLine> extraLines;

    // ---- a bad manifest: build must refuse it naming one of these lines
    // (0: the manifest alone, for a value it lacks), with this in the reason.
    bool bad = false;
    std::string badWhat;         // what is wrong, for messages
    std::vector<int> faultLines; // filled in when the manifest is written
    int faultFile = -1;          // the file whose line is at fault
    int faultFile2 = -1;         // another whose line may be named instead
    std::string faultKey;        // the key whose (second) line is at fault
    bool faultNoLine = false;    // the manifest lacks a value: no line to name

    // ---- an edge of a disk to meet: the last file fills its disk to the
    // byte (delta 0), to a byte less (-1) or one over (+1); or files fill
    // the last disk's root folder to its last entry (0) or one over (+1),
    // where the last two move into a subfolder of the disk (or, with no
    // cluster free for it, the last goes on a disk of its own).
    enum class Edge { None, DiskFill, RootFill };
    Edge edge = Edge::None;
    int edgeDelta = 0;
    // Found by a first build of the set (the probe): the last disk and what
    // it has left.
    int probeDisks = 0;
    std::uint64_t probeRoom = 0; // bytes free on the last disk
};
