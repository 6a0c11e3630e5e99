#include "engine/info/NameRule.h"

#include <cstddef>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether the stem (length bytes) equals word, ASCII letters in any case.
bool StemIs(const char* stem, std::size_t length, const char* word)
{
    std::size_t i = 0;
    for (; i < length && word[i] != '\0'; ++i)
        if (Upper(stem[i]) != word[i])
            return false;
    return i == length && word[i] == '\0';
}

// A component (length bytes) that the platform opens as a device: its stem,
// the text before its first dot with trailing blanks dropped, is a device's
// name.
bool IsDevice(const char* component, std::size_t length)
{
    std::size_t stem = 0;
    while (stem < length && component[stem] != '.')
        ++stem;
    while (stem > 0 && component[stem - 1] == ' ')
        --stem;
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
    for (const char* device : devices)
        if (StemIs(component, stem, device))
            return true;
    if (stem != 4 || component[3] < '1' || component[3] > '9')
        return false;
    return StemIs(component, 3, "COM") || StemIs(component, 3, "LPT");
}

// Whether a component (length bytes) is a plain name in its folder.
bool IsPlainComponent(const char* component, std::size_t length)
{
    bool dotsAndBlanks = true;
    for (std::size_t i = 0; i < length; ++i)
        if (component[i] != '.' && component[i] != ' ')
            dotsAndBlanks = false;
    return length > 0 && !dotsAndBlanks && !IsDevice(component, length);
}

} // namespace

bool StaysInFolder(const char* name)
{
    const char* start = name;
    for (const char* at = name;; ++at) {
        if (*at == ':')
            return false;
        if (*at == '\0' || IsSeparator(*at)) {
            if (!IsPlainComponent(start, static_cast<std::size_t>(at - start)))
                return false;
            if (*at == '\0')
                return true;
            start = at + 1;
        }
    }
}
