// The files that a folder line of the manifest gives. Its FILE names
//   - a folder, ending in '/' ("new/maps/"): every regular file below it,
//     in its folders too;
//   - or a pattern in its last part ("new/data/*.dat"): the regular files
//     of that one folder whose names match, where '*' stands for any run
//     of characters, '?' for one character, and ASCII letters match
//     without regard to case.
// Folders, and links to folders, are never taken as files. The files come
// in byte order of their paths below the folder, so the same folder always
// gives the same entries in the same order.
#pragma once

#include <string>
#include <vector>

class FolderLine {
public:
    // Whether FILE, as a line writes it, is a folder or a pattern.
    static bool Is(const std::string& file);

    // hostPath: FILE with the manifest's folder prefixed when relative.
    // Raises MediaError (saying what is wrong, without the line) when the
    // folder is missing or cannot be read, or a part before the last holds
    // '*' or '?'.
    explicit FolderLine(const std::string& hostPath);

    // Paths below the folder, '/' between folders, in byte order.
    const std::vector<std::string>& Files() const { return files; }
    // The folder, as FILE writes it up to its last '/' (empty for the
    // manifest's own folder).
    static std::string FolderPart(const std::string& file);

    // A text that two paths share only when they name the same file on
    // this computer through symbolic links (two hard links of one file are
    // two names, as they are on Windows); empty when the file is missing.
    static std::string SameFileKey(const std::string& hostPath);

    // Whether name matches pattern ('*', '?', ASCII letters in any case).
    static bool Matches(const std::string& pattern, const std::string& name);

private:
    std::vector<std::string> files;
};
