// The manifest that update-media diff writes (UTF-8, as a maker would):
//
//   APPNAME = Sample Title
//   REGISTRY = SampleApp
//   auto /home/maker/v1.1/DATA/MAPS.DAT > DATA\MAPS.DAT
//
// one line "auto FILE > INSTALL-NAME" a file, in the order they are added.
// FILE is relative to the manifest's folder when the manifest is a file,
// absolute when it goes to standard output; INSTALL-NAME is the file's path
// below NEW with backslashes. A file whose name build would give another
// file on the medium too gets a MEDIUM-NAME of its own (MediumNameChooser).
// A file that no manifest line or engine can name is refused in the report.
#pragma once

#include <string>
#include <vector>

#include "tools/update-media/diff/DiffReport.h"
#include "tools/update-media/diff/MediumNameChooser.h"

class DiffManifest {
public:
    struct Keys { // UTF-8; zelvanRegistry and mode empty when not given
        std::string appName;
        std::string registry;
        std::string zelvanRegistry;
        std::string mode;
    };

    // What keeps a value from going onto the manifest line of key (APPNAME,
    // REGISTRY, ZELVANREGISTRY or MODE) and being read back as it is; empty
    // when nothing does.
    static std::string ValueProblem(const char* key, const std::string& value);

    // outPath: the manifest's file, or empty for standard output. Raises
    // MediaError when the manifest's folder or NEW cannot be found.
    DiffManifest(const Keys& keys, const std::string& newRoot, const std::string& outPath, DiffReport& report);

    // The next file, by its path below NEW ('/' between folders).
    void Add(const std::string& path);

    // Files added, their lines written or refused.
    std::size_t Files() const { return files; }

    // After the last file: refuses, once, an update of more files than an
    // info file holds, with their number and what can be done.
    void CheckCount();

    // The manifest. Raises MediaError when it does not read back as meant
    // (a fault of update-media itself).
    std::string Text() const;

private:
    struct Line {
        std::string text;
        std::string path;        // below NEW
        std::string installName; // code page 949
        std::string mediumName;  // empty for build's own
    };

    std::string FileText(const std::string& path) const;

    Keys keys;
    std::string newRoot;
    std::string outPath;
    std::string filePrefix; // NEW's folder as FILE names it: relative to the manifest's folder, or absolute
    DiffReport& report;
    MediumNameChooser mediumNames;
    std::vector<Line> lines; // at most the 512 an info file holds
    std::size_t files = 0;
};
