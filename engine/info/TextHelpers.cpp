/*
 * Edits zero-terminated text in place for the info-file parser and makes the heap copies it keeps.
 * The edits only ever shorten the text, so its own buffer is large enough.
 */
#include "engine/info/TextHelpers.h"

#include <cstring>

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
} // namespace

void TrimBlanks(char* text)
{
    std::size_t start = 0;
    while (IsBlank(text[start]))
        ++start;
    // Measured from start, so text made only of blanks gives length 0 and the backward loop never
    // begins.
    std::size_t length = std::strlen(text + start);
    while (length > 0 && IsBlank(text[start + length - 1]))
        --length;
    // The two ranges overlap when leading blanks are dropped, hence memmove.
    std::memmove(text, text + start, length);
    text[length] = '\0';
}

void StripLineEnd(char* text)
{
    std::size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n'))
        --length;
    text[length] = '\0';
}

char* DupString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}
