// Whether each disk of a set fits the disks it was made for: those given
// on the command line, else those that build noted beside the disks. An
// image must be of the format, and what it holds must fit, counted as FAT
// counts it.
#pragma once

#include "tools/update-media/format/DiskPlan.h"
#include "tools/update-media/set/MediaSet.h"
#include "tools/update-media/verify/VerifyReport.h"

struct VerifyOptions;

class DiskSizes {
public:
    // Reads build's note when the options ask for it. Raises MediaError when
    // the note is not right.
    DiskSizes(const VerifyOptions& options, const MediaSet& set, VerifyReport& report);

    void Check() const;

private:
    const MediaSet& set;
    VerifyReport& report;
    bool checked = false;
    DiskGeometry geometry;
};
