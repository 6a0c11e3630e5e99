#include "tools/update-media/diff/MediumNameChooser.h"

#include <cstdio>

#include "tools/update-media/base/MediaText.h"

namespace {

// The extension that a name of its own keeps: up to three printable ASCII
// characters after the last dot.
std::string Extension(const std::string& name)
{
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && name.size() - dot <= 4 && IsPrintableAscii(name.substr(dot)))
        return name.substr(dot);
    return std::string();
}

} // namespace

MediumNameChooser::Choice MediumNameChooser::Next(const std::string& installName)
{
    const std::string plain = MediumNameRule::PlainName(installName);
    if (plain.empty())
        return Choice{names.Made(installName), false};
    if (names.Free(plain)) {
        names.Take(plain);
        return Choice{plain, false};
    }
    // A name of its own that keeps what build makes of the default: its
    // extension, and a final '_' (such a file is always packed).
    for (;;) {
        char name[16];
        std::snprintf(name, sizeof name, "M%03u", ++chosen);
        std::string own = name + Extension(plain);
        if (plain.back() == '_' && own.back() != '_')
            own += '_';
        if (names.Free(own)) {
            names.Take(own);
            return Choice{own, true};
        }
    }
}
