#include "standin/copy_control.h"

#include <limits>

#include "standin/control.h"
#include "standin/internal.h"

namespace standin {
namespace {

struct Cut {
    std::string pathContains;
    std::uint64_t bytes = 0;
};

Cut& TheCut() { static Cut cut; return cut; }
bool& Cutting() { static bool on = false; return on; }

void ResetCut()
{
    TheCut() = Cut{};
    Cutting() = false;
}

const bool registered = (AddResetHook(ResetCut), true);

} // namespace

void CutCopies(const std::string& pathContains, std::uint64_t bytes)
{
    TheCut() = Cut{pathContains, bytes};
    Cutting() = true;
}

std::uint64_t CopyLimit(const std::string& source)
{
    if (Cutting() && source.find(TheCut().pathContains) != std::string::npos)
        return TheCut().bytes;
    return std::numeric_limits<std::uint64_t>::max();
}

} // namespace standin
