// What verify says: a report line for each medium and entry (unless quiet),
// errors and warnings each naming the file and line at fault, and the
// summary. The folders that images were read into are named by their images.
#pragma once

#include <ostream>
#include <string>

#include "tools/update-media/base/Progress.h"
#include "tools/update-media/set/MediaSet.h"
#include "tools/update-media/verify/Verify.h"

class VerifyReport {
public:
    VerifyReport(const MediaSet& set, Progress& progress, bool quiet, std::ostream& out, std::ostream& problems);

    void Error(const std::string& where, const std::string& text);
    void Warning(const std::string& where, const std::string& text);
    void Report(const std::string& text);
    // "the set would apply (0 errors, 1 warning)", or on problems that it would not.
    void Summary();

    bool Quiet() const { return quiet; }
    const VerifyResult& Result() const { return result; }

private:
    const MediaSet& set;
    Progress& progress;
    bool quiet;
    std::ostream& out;
    std::ostream& problems;
    VerifyResult result;
};
