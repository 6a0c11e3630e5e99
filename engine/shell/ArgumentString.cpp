#include "engine/shell/UpdateRun.h"

// The platform's GUI start-up: the program name ends at the first character
// of code 32 or below, or just after the closing quote of a quoted name; the
// blanks and control characters after it are skipped. The rest is taken
// whole: blanks and quotes in it stay, nothing is trimmed at its end.
const char* ArgumentString(const char* commandLine)
{
    const char* at = commandLine;
    if (*at == '"') {
        // A quoted program name ends just after its closing quote.
        ++at;
        while (*at != '\0' && *at != '"')
            ++at;
        if (*at == '"')
            ++at;
    } else {
        while (static_cast<unsigned char>(*at) > ' ')
            ++at;
    }
    while (*at != '\0' && static_cast<unsigned char>(*at) <= ' ')
        ++at;
    return at;
}
