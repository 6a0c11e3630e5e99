// Floppy images, made, filled and read with Debian's mtools (mformat, mmd,
// mcopy, run by Mtools): the tool has no FAT code of its own. Times go onto
// the image, and come off it, as local times of the zone given.
#pragma once

#include <cstdint>
#include <string>

#include "tools/update-media/format/DiskFormat.h"
#include "tools/update-media/image/TimeZone.h"

class FloppyImage {
public:
    // An empty image of the format, with its volume label and serial number;
    // time (seconds since 1970) is the label's time. Raises MediaError.
    static void Make(const std::string& image, const DiskFormat& format, const std::string& label, std::uint32_t serial,
                     std::int64_t time, const TimeZone& zone = TimeZone::Utc());
    // Copies every file and folder in folder into the image's root, the
    // files with their times, the folders made at folderTime; then reads the
    // image back and compares it with folder: names, sizes, bytes and times.
    // Raises MediaError naming the first file that differs, with what
    // mtools said while it copied (its exit status proves nothing).
    static void Fill(const std::string& image, const std::string& folder, std::int64_t folderTime,
                     const TimeZone& zone = TimeZone::Utc());
    // Copies everything on the image into folder (which exists), with the
    // files' times. Raises MediaError.
    static void Extract(const std::string& image, const std::string& folder, const TimeZone& zone = TimeZone::Utc());
    // Whether a file written with the last-write time written (seconds
    // since 1970) is the file read back with the time read: the same local
    // time of zone as FAT keeps it (to two seconds), or, from March 2100 on,
    // a day later, as mcopy reads such dates (it takes 2100 for a leap year).
    static bool ReadBackAsWritten(const TimeZone& zone, std::int64_t written, std::int64_t read);

    // The volume label for an application's name (code page 949): the name
    // in upper case, cut to 11 characters, when it is plain ASCII (a
    // character that mformat would not keep in the label's one root entry
    // becomes '_'); "UPDATE" otherwise.
    static std::string Label(const std::string& appName);
    // Why the images could not hold a label given by hand as it is (empty
    // when they can): mformat writes a label of up to 11 characters of
    // capitals, digits, blanks and !#$%&()-@_`{}~ into its one root entry;
    // it cuts a longer one, writes lower case as capitals, gives any other
    // character a long name (a second entry) or drops the label.
    static std::string LabelProblem(const std::string& label);
};
