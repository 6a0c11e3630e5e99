#include "common/Format.h"

#include <cstdio>
#include <cstring>

namespace {

// In code page 949 a byte of 0x81..0xFE starts a two-byte character.
bool IsLeadByte(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

// Length of the longest part of text, at most limit bytes, that ends at a
// character boundary. A lead byte that ends the text stays as a character of
// its own when loneLeadStays; otherwise it is a character whose trail byte a
// cut took, and goes too.
std::size_t PrefixAtCharacter(const char* text, std::size_t limit, bool loneLeadStays)
{
    std::size_t at = 0;
    while (text[at] != '\0') {
        const bool lead = IsLeadByte(text[at]);
        const bool alone = lead && text[at + 1] == '\0';
        if (alone && !loneLeadStays)
            break;
        const std::size_t width = lead && !alone ? 2 : 1;
        if (at + width > limit)
            break;
        at += width;
    }
    return at;
}

} // namespace

std::size_t Cp949Prefix(const char* text, std::size_t limit) { return PrefixAtCharacter(text, limit, true); }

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
    out[PrefixAtCharacter(out, size - 1, false)] = '\0';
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
