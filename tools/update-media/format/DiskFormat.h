// The floppy formats that update-media plans for and makes images of, each
// with its layout as mformat makes it (two FATs, one boot sector), and the
// note that build leaves in its output folder of the disks it planned for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/update-media/format/DiskPlan.h"
#include "tools/update-media/base/MediaFiles.h"

struct DiskFormat {
    const char* name;      // "1.44M": what --disk takes
    int kilobytes;         // what mformat -f takes
    std::uint64_t rawBytes; // the image's size
    DiskGeometry geometry; // data area, root entries, cluster size
};

// 1.44M (the default), 1.2M, 720K, 2.88M.
const std::vector<DiskFormat>& DiskFormats();
// By name, without regard to case; nullptr when there is none.
const DiskFormat* FindDiskFormat(const std::string& name);
// The format whose raw size is bytes; nullptr when none is.
const DiskFormat* FormatWithRawSize(std::uint64_t bytes);
// The format with exactly this layout; nullptr for a layout of one's own.
const DiskFormat* FormatOf(const DiskGeometry& geometry);
// "1.44M, 1.2M, 720K or 2.88M".
std::string DiskFormatNames();

// The note of the disks a build planned for, and of the users' time zone
// that the disks' times are written in: "disk-format.txt" in the output
// folder. Writing raises MediaError. Reading takes the note as a person may
// have edited it (CR LF line ends, a UTF-8 BOM, blanks, blank lines); it
// returns false when the folder holds no note and raises MediaError naming
// the line when the note is not right. A note without a time zone (written
// before there was one) gives Asia/Seoul.
extern const char* const DiskNoteName;
void WriteDiskNote(const std::string& folder, const DiskGeometry& geometry, const std::string& timeZone, const HostTime& time);
bool ReadDiskNote(const std::string& folder, DiskGeometry& geometry, std::string* timeZone = nullptr);
// "1.44M (1,457,664 bytes, 224 root entries, 512-byte clusters)", or the
// same without a name for a layout of one's own.
std::string DescribeGeometry(const DiskGeometry& geometry);
