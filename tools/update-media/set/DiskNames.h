// The names of a set's disks. The engine finds disk n by its marker: it
// formats the name "disk%d.fix" with n (0 to 2147483647, in decimal without
// leading zeros) and asks whether a file of that name exists in the
// medium's folder, the name compared without regard to case as Windows
// compares it (MediumNames). A set that build writes holds disk n as the
// folder disk<n> or the floppy image disk<n>.img, named by the same rule.
#pragma once

#include <string>

class DiskNames {
public:
    // The disk number whose marker the name (UTF-8, one component) is, or -1.
    static long long Marker(const std::string& name);
    // The disk number of a disk folder's name (disk12), or -1.
    static long long Folder(const std::string& name);
    // The disk number of a floppy image's name (disk12.img), or -1.
    static long long Image(const std::string& name);
    // Whether a name ends in .img (any case).
    static bool IsImage(const std::string& name);
};
