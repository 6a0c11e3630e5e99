/*
 * Words the message for a manifest line whose file cannot be found, trying the likeliest mistakes
 * in turn: a folder named without its final '/', backslashes where '/' separates folders, and a
 * missing '>'. The first that fits decides the text, and a plain "no such file" remains when none
 * does.
 */
#include "tools/update-media/build/MissingFile.h"

#include <algorithm>
#include <filesystem>

#include "tools/update-media/base/MediaFiles.h"

namespace fs = std::filesystem;

namespace {

// The error code keeps a failed lookup from throwing: it just counts as no folder.
bool IsFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(HostPath(path), error);
}

#ifndef _WIN32
bool Exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(HostPath(path), error);
}
#endif

} // namespace

std::string MissingFile(const std::string& hostPath, const std::string& writtenPath, const std::string& word)
{
    if (IsFolder(hostPath)) {
        if (word == "read")
            return hostPath + " is a folder, and a read line names one file";
        return hostPath + " is a folder: to take every file below it, end the line's FILE with '/' (" + writtenPath + "/)";
    }
#ifndef _WIN32
    // A name here may hold '\', but one that is missing was most likely
    // written as on Windows.
    if (writtenPath.find('\\') != std::string::npos) {
        std::string slashed = writtenPath;
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        // Only the written part is changed, not the folder before it: "set/new\a.pak" written as
        // "new\a.pak" becomes "set/new/a.pak". hostPath must therefore end in writtenPath.
        const std::string hostSlashed = hostPath.substr(0, hostPath.size() - writtenPath.size()) + slashed;
        const std::string rule = "; on this computer '/' separates folders, not '\\'";
        if (IsFolder(hostSlashed) && word != "read")
            return hostPath + ": no such file" + rule + ", and " + slashed + " is a folder: write " +
                   (slashed.back() == '/' ? slashed : slashed + "/") + " to take every file below it";
        if (Exists(hostSlashed))
            return hostPath + ": no such file" + rule + ": write " + slashed + ", which is there";
        return hostPath + ": no such file" + rule;
    }
#endif
    // "auto new/data.pak DATA.PAK": the '>' before the install name left out.
    const auto blank = writtenPath.find_last_of(' ');
    // The blank must have text on both sides, or there would be no path or no name to suggest.
    if (blank != std::string::npos && blank > 0 && blank + 1 < writtenPath.size()) {
        std::string path = writtenPath.substr(0, blank);
        // Drops further blanks before the name, so that the suggested line has just one before
        // '>'.
        path.erase(path.find_last_not_of(' ') + 1);
        const std::string name = writtenPath.substr(blank + 1);
        const char* what = word == "read" ? "the name on the medium" : "the name to install it as";
        return hostPath + ": no such file; if " + name + " is " + what + ", the line lacks its '>': " + word + " " + path + " > " + name;
    }
    return hostPath + ": no such file";
}
