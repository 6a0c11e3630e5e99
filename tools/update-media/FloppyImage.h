// Floppy images, made, filled and read with Debian's mtools (mformat,
// mcopy): the tool has no FAT code of its own.
#pragma once

#include <cstdint>
#include <string>

#include "tools/update-media/DiskFormat.h"

class FloppyImage {
public:
    // An empty image of the format, with its volume label and serial number;
    // time (seconds since 1970) is the label's time. Raises MediaError.
    static void Make(const std::string& image, const DiskFormat& format, const std::string& label, std::uint32_t serial,
                     std::int64_t time);
    // Copies every file and folder in folder into the image's root, the
    // files with their times, the folders made at folderTime. Raises MediaError (with mtools' words) when it does not fit.
    static void Fill(const std::string& image, const std::string& folder, std::int64_t folderTime);
    // Copies everything on the image into folder (which exists), with the
    // files' times. Raises MediaError.
    static void Extract(const std::string& image, const std::string& folder);

    // The volume label for an application's name (code page 949): the name
    // in upper case, cut to 11 characters, when it is plain ASCII (a
    // character a label cannot hold becomes '_'); "UPDATE" otherwise.
    static std::string Label(const std::string& appName);
};
