// Several problems found in one pass (the bad lines of a manifest, the new
// files it names that cannot be taken), so that the maker sees them all at
// once rather than one a run. Each problem is a message as a MediaError's
// would be ("FILE:LINE: what is wrong"), in the order found.
#pragma once

#include <string>
#include <vector>

#include "tools/update-media/base/MediaError.h"

class MediaProblems : public MediaError {
public:
    // problems: one or more. The message is the one problem, or all of
    // them a line each (shortened as MediaError's when too long); the
    // command that catches it prints problems, each on a line of its own.
    explicit MediaProblems(const std::vector<std::string>& problems);

    // Raises MediaProblems when problems holds any.
    static void RaiseAny(const std::vector<std::string>& problems);

    std::vector<std::string> problems;
};
