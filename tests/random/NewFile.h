// One new file of a random set: the file on the maker's computer, its
// manifest line, and what the user's installation holds of it before the
// update.
#pragma once

#include <cstdint>
#include <string>

struct NewFile {
    // What the installation holds under the install name before the update.
    enum class Before { Missing, Older, Same, Newer };

    std::string pack = "auto";  // the PACK word as the line writes it (any case)
    std::string hostName;       // the new file below the project folder, UTF-8 ("new/It's here.dat")
    std::string installName;    // the name the update installs it as: UTF-8, backslashes
    bool installWritten = true; // the line gives INSTALL-NAME; else it is the host name's last part
    bool slashes = false;       // the line writes '/' between the install name's folders
    std::string mediumName;     // MEDIUM-NAME as the line gives it (backslashes); empty: not given
    bool made = false;          // build makes its name on the medium (F and seven hex digits)
    std::string bytes;
    std::int64_t time = 0;      // seconds since 1970
    std::int64_t sparseSize = -1; // >= 0: the host file is a hole of this size in place of bytes
    bool onDisk = true;         // false: the maker's computer lacks the file
    std::string odd;            // not empty: in its place a "fifo", a "device" link, a "dangling" link or a "folder"

    Before before = Before::Missing;
    std::string oldBytes;
    std::int64_t oldTime = 0;   // Older and Newer (Same takes the time the engine reads off the medium)
    std::string installedAs;    // the name the installation holds it under, in a case of its own; empty: installName

    int line = 0;               // its line in the manifest, once written
};
