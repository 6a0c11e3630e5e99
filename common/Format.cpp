#include "common/Format.h"

#include <cstdio>
#include <cstring>

std::size_t Cp949Prefix(const char* text, std::size_t limit)
{
    std::size_t at = 0;
    while (text[at] != '\0') {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        // In code page 949 a byte of 0x81..0xFE starts a two-byte character.
        const std::size_t width = (lead >= 0x81 && lead <= 0xFE && text[at + 1] != '\0') ? 2 : 1;
        if (at + width > limit)
            break;
        at += width;
    }
    return at;
}

namespace {

// In code page 949 a byte of 0x81..0xFE starts a two-byte character.
bool IsLeadByte(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

// Length of the part of a formatted text cut after limit bytes that ends at
// a character boundary. Unlike Cp949Prefix, a lead byte that comes last is
// a character whose trail byte the cut took, and goes too.
std::size_t CutAtCharacter(const char* text, std::size_t limit)
{
    std::size_t at = 0;
    while (at < limit && text[at] != '\0') {
        const std::size_t width = IsLeadByte(text[at]) ? 2 : 1;
        if (at + width > limit)
            break;
        at += width;
    }
    return at;
}

} // namespace

bool FormatTextV(char* out, std::size_t size, const char* format, std::va_list args)
{
    if (size == 0)
        return false;
    std::va_list copy;
    va_copy(copy, args);
#ifdef _WIN32
    // The system C library's own formatting: the C99 one MinGW would put in
    // its place costs the programs some 15 KB. It answers -1 for a text that
    // does not fit, and ends it with a zero only where there is room.
    const int written = _vsnprintf(out, size, format, copy);
    va_end(copy);
    const bool fitted = written >= 0 && static_cast<std::size_t>(written) < size;
#else
    const int needed = std::vsnprintf(out, size, format, copy);
    va_end(copy);
    if (needed < 0) {
        out[0] = '\0';
        return false;
    }
    const bool fitted = static_cast<std::size_t>(needed) < size;
#endif
    if (fitted)
        return true;
    out[size - 1] = '\0';
    out[CutAtCharacter(out, size - 1)] = '\0';
    return false;
}

bool FormatText(char* out, std::size_t size, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const bool fitted = FormatTextV(out, size, format, args);
    va_end(args);
    return fitted;
}
