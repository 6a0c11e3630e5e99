// The output folder of a build, written in a work folder and put in place
// only when the whole build has succeeded: a build that fails leaves the
// output folder as it found it (missing, or empty).
#pragma once

#include <memory>
#include <string>

#include "tools/update-media/base/ScratchFolder.h"

class OutputFolder {
public:
    // outDir must be missing or an empty folder. The work folder is made in
    // it when it exists, else beside it (in its nearest folder that exists).
    // Raises MediaError.
    explicit OutputFolder(const std::string& outDir);
    // Without Commit: the work folder goes with everything in it.
    ~OutputFolder() = default;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // Raises MediaError when outDir is neither missing nor an empty folder.
    static void CheckUsable(const std::string& outDir);

    // Where to write.
    const std::string& Path() const { return work->Path(); }
    // A text with the work folder's path replaced by outDir's, for messages.
    std::string Shown(const std::string& text) const;
    // Puts what was written in place as outDir, only if outDir is still as
    // it was found (missing, or empty): another build's output that came
    // meanwhile is refused and left whole. Raises MediaError, and leaves
    // outDir as it found it (or as the other build left it), when that fails.
    void Commit();

private:
    std::string outDir;
    bool existed = false;
    std::unique_ptr<ScratchFolder> work;
};
