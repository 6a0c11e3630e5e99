// The manifest: what a maker writes by hand to describe an update. Plain
// UTF-8 text, one statement a line:
//
//   # a comment (also ';'); blank lines are skipped
//   APPNAME = Sample Title          the application's values, as the info
//   REGISTRY = SampleApp            file carries them (ZELVANREGISTRY and
//   MODE = NORMAL                   MODE may be left out)
//   auto  new/readme.txt > README.TXT
//   yes   new/main.exe   > MAIN.EXE
//   no    new/voice.dat  > SOUND\VOICE.DAT > VOICE.DAT
//   auto  new/maps/      > MAPS\          every file below new/maps
//   auto  new/data/*.dat > DATA\          the .dat files of new/data
//
// A file line is PACK FILE [> INSTALL-NAME [> MEDIUM-NAME]]: PACK is yes, no
// or auto (pack only where packing saves room); FILE a path on the maker's
// computer, relative to the manifest's folder; INSTALL-NAME the name in the
// install directory (default: FILE's own name); MEDIUM-NAME the file's
// name on the medium before packing (default: INSTALL-NAME's last part).
//
// A read line, read [disk N] FILE [> MEDIUM-NAME], puts a file for the user
// to read (a README.TXT) in the root of disk N (default 1) as it is, under
// MEDIUM-NAME (default: FILE's last part). The info file does not name it,
// so the engine never installs it.
//
// A FILE that ends in '/' or holds '*' or '?' in its last part is a folder
// line (FolderLine): one entry for each file it matches, installed below
// the folder that INSTALL-NAME names; it takes no MEDIUM-NAME.
// docs/makers-guide.md describes it in full.
#pragma once

#include <string>
#include <vector>

enum class PackChoice { Yes, No, Auto };

struct ManifestValue {
    std::string text; // code page 949
    int line = 0;     // 0 when the manifest does not give it
    bool Given() const { return line > 0; }
};

struct ManifestFile {
    int line = 0;
    PackChoice pack = PackChoice::Auto;
    std::string sourcePath;  // host path (UTF-8), the manifest's folder prefixed when relative
    std::string writtenPath; // FILE as the line writes it
    std::string installName; // code page 949, backslashes between folders
    std::string mediumName;  // printable ASCII, backslashes; empty for the default
    // A file of a folder line: the line's FILE as written (a folder or a
    // pattern) and the file's path below that folder ('/' between
    // folders), while writtenPath is the file's own path as the line would
    // write it. Both empty for a line that names its file.
    std::string lineFile;
    std::string belowFolder;

    bool FromFolderLine() const { return !lineFile.empty(); }
};

struct ManifestReadFile {
    int line = 0;
    int disk = 1;
    std::string sourcePath;  // host path (UTF-8), the manifest's folder prefixed when relative
    std::string writtenPath; // FILE as the line writes it
    std::string mediumName;  // printable ASCII, no folder
};

struct Manifest {
    static constexpr int MaxFiles = 512;

    std::string name; // the manifest's path, for messages
    ManifestValue appName;
    ManifestValue registry;
    ManifestValue zelvanRegistry;
    ManifestValue mode;
    std::vector<ManifestFile> files;
    std::vector<ManifestReadFile> readFiles;
    // What the maker likely did not mean, each "FILE:LINE: warning: ...".
    std::vector<std::string> warnings;
};

// Reads and checks a manifest file, every line of it. Raises MediaProblems
// naming the file and each line at fault, after the last line. Given
// problems, adds them there instead (a bad line left out of the manifest
// returned) and raises nothing, for a caller that looks further first.
Manifest ReadManifest(const std::string& path, std::vector<std::string>* problems = nullptr);

// The same on text already read: name is used in messages, baseDir is
// prefixed to relative FILE paths (empty: none).
Manifest ParseManifest(const std::string& text, const std::string& name, const std::string& baseDir,
                       std::vector<std::string>* problems = nullptr);

// Checks a name relative to a folder (install or medium name, code page 949
// with backslashes). Returns an empty text when it is good, else what is
// wrong with it. Every name that the engine's parser refuses (StaysInFolder)
// is refused here too, and more: names no file system of the disks or of
// Windows keeps as they are, and names the info file would misread.
std::string NameProblem(const std::string& name);
