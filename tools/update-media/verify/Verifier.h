// verify's walk of one set: the media and their markers, the programs on
// the medium the update starts from, the info file read by the engine's own
// parser, every entry against the media, the disks' sizes, and the files
// that the update does not use.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "engine/info/UpdateInfo.h"
#include "tools/update-media/base/Progress.h"
#include "tools/update-media/set/MediaSet.h"
#include "tools/update-media/verify/Verify.h"
#include "tools/update-media/verify/VerifyReport.h"

class EntryCheck;

class Verifier {
public:
    // Reads the set. Raises MediaError when the folders are no set at all.
    Verifier(const VerifyOptions& options, std::ostream& out, std::ostream& problems);

    VerifyResult Run();

private:
    void ReportMedia();
    void CheckPrograms();
    bool ParseInfo(std::vector<int>& entryLines);
    void CheckValues();
    void CheckEntries(const std::vector<int>& entryLines, EntryCheck& entries);
    void ReportUnused(const EntryCheck& entries);
    std::string At(int line) const;

    const VerifyOptions& options;
    Progress progress;
    MediaSet set;
    VerifyReport report;
    std::string infoWhere;
    std::unique_ptr<UpdateInfo> info;
};
