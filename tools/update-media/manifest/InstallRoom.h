// The room that an update's install names leave for the install folder the
// user chose. The engine's paths hold 259 bytes: the install folder, a
// backslash and the install name. A 32-bit program on 64-bit Windows is
// installed into "C:\Program Files (x86)\" and the application's name by
// default, so a set whose longest install name leaves less than that fails
// at the users who kept the default.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class InstallRoom {
public:
    static constexpr std::size_t PathBytes = 259;
    static constexpr const char* UsualFolder = "C:\\Program Files (x86)\\";

    // APPNAME and the install names in code page 949 (backslashes between
    // folders).
    InstallRoom(const std::string& appName, const std::vector<std::string>& installNames);

    // The index of the longest install name, the first of several as long;
    // npos without names.
    std::size_t Longest() const { return longest; }
    // The bytes the longest name leaves for the install folder.
    std::size_t Left() const;
    // The warning (UTF-8) when that is less than the usual folder takes;
    // empty when it is not, or without names.
    std::string Warning() const;

private:
    std::string appName;
    std::vector<std::string> names;
    std::size_t longest;
};
