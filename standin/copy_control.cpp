/*
 * Keeps the one cut that CutCopies sets, from which CopyFileA learns through CopyCutOf how many
 * bytes to copy and which error to end with, until the reset hook switches it off.
 */
#include "standin/copy_control.h"

#include <limits>

#include "standin/control.h"
#include "standin/internal.h"

namespace standin {
namespace {

struct Cut {
    std::string pathContains;
    CopyCut cut;
};

// The whole file, and no error: a copy as the platform makes it.
CopyCut Whole() { return CopyCut{std::numeric_limits<std::uint64_t>::max(), NO_ERROR}; }

bool& Cutting() { static bool on = false; return on; }
Cut& TheCut() { static Cut cut; return cut; }

void ResetCut() { Cutting() = false; }

const bool registered = (AddResetHook(ResetCut), true);

} // namespace

void CutCopies(const std::string& pathContains, std::uint64_t bytes, DWORD error)
{
    TheCut() = Cut{pathContains, CopyCut{bytes, error}};
    Cutting() = true;
}

CopyCut CopyCutOf(const std::string& source)
{
    // An empty pathContains is found in every path, so it cuts every copy.
    if (Cutting() && source.find(TheCut().pathContains) != std::string::npos)
        return TheCut().cut;
    return Whole();
}

} // namespace standin
