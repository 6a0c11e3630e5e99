#include "tools/update-media/diff/MediumNameChooser.h"

#include <algorithm>
#include <cstdio>

#include "tools/update-media/format/DiskPlan.h"
#include "tools/update-media/manifest/Manifest.h"
#include "tools/update-media/base/MediaText.h"

namespace {

std::string LastPart(const std::string& name)
{
    const auto slash = name.rfind('\\');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The extension that build keeps on a name it makes: up to three printable
// ASCII characters after the last dot.
std::string Extension(const std::string& name)
{
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && name.size() - dot <= 4 && IsPrintableAscii(name.substr(dot)))
        return name.substr(dot);
    return std::string();
}

// The programs, the info file and the disk markers.
bool IsUpdatesOwn(const std::string& upper)
{
    if (upper == "CORVELL.EXE" || upper == "BREVANT.BIN" || upper == "CORVELL.FIX")
        return true;
    if (upper.size() < 9 || upper.compare(0, 4, "DISK") != 0 || upper.compare(upper.size() - 4, 4, ".FIX") != 0)
        return false;
    return std::all_of(upper.begin() + 4, upper.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool MediumNameChooser::Free(const std::string& name) const
{
    for (const std::string& form : {UpperAscii(name), UpperAscii(PackedName(name))})
        if (IsUpdatesOwn(form) || taken.count(form) > 0)
            return false;
    return true;
}

void MediumNameChooser::Take(const std::string& name)
{
    taken.insert(UpperAscii(name));
    taken.insert(UpperAscii(PackedName(name)));
}

MediumNameChooser::Choice MediumNameChooser::Next(const std::string& installName)
{
    ++lines;
    const std::string last = LastPart(installName);
    std::string standard;
    if (IsPrintableAscii(last) && NameProblem(last).empty()) {
        standard = last;
    } else {
        char name[16];
        std::snprintf(name, sizeof name, "F%03u", static_cast<unsigned>(lines));
        standard = name + Extension(last);
    }
    if (Free(standard)) {
        Take(standard);
        return Choice{standard, false};
    }
    // A name of its own that keeps what build makes of the default: its
    // extension, and a final '_' (such a file is always packed).
    for (;;) {
        char name[16];
        std::snprintf(name, sizeof name, "M%03u", ++chosen);
        std::string own = name + Extension(standard);
        if (standard.back() == '_' && own.back() != '_')
            own += '_';
        if (Free(own)) {
            Take(own);
            return Choice{own, true};
        }
    }
}
