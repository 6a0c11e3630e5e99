// A Windows path of an exact length in bytes, for the tests at the path
// limits: start, then folders of filler, then name.
#pragma once

#include <string>

inline std::string PathOfLength(std::size_t length, const std::string& start, const std::string& name)
{
    std::string path = start;
    // Bytes still to fill with folders, each with its backslash; no folder
    // is ever empty (start and name keep at least 2 bytes for the last one).
    std::size_t rest = length - start.size() - 1 - name.size();
    while (rest > 101) {
        path += "\\" + std::string(50, 'd');
        rest -= 51;
    }
    if (rest > 0)
        path += "\\" + std::string(rest - 1, 'e');
    return path + "\\" + name;
}
