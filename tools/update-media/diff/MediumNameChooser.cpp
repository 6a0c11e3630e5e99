#include "tools/update-media/diff/MediumNameChooser.h"

#include <cstdio>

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
        std::string own = name + MediumNameRule::Extension(plain);
        if (plain.back() == '_' && own.back() != '_')
            own += '_';
        if (names.Free(own)) {
            names.Take(own);
            return Choice{own, true};
        }
    }
}
