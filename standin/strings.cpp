/*
 * Copies, joins, measures, compares and formats zero-terminated byte strings, partly through the C
 * library and partly in loops of its own. The functions share no data. Copying with lstrcpyA and
 * joining with lstrcatA take no size, so the caller must provide the room.
 */
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "standin/own_work.h"
#include "standin/windows.h"

LPSTR WINAPI lstrcpyA(LPSTR destination, LPCSTR source)
{
    const standin::OwnWork own;
    return std::strcpy(destination, source);
}

LPSTR WINAPI lstrcpynA(LPSTR destination, LPCSTR source, int maxLength)
{
    const standin::OwnWork own;
    if (maxLength <= 0)
        return destination;
    int i = 0;
    // maxLength includes the zero: 4 turns "abcdef" into "abc".
    for (; i < maxLength - 1 && source[i] != '\0'; ++i)
        destination[i] = source[i];
    destination[i] = '\0';
    return destination;
}

LPSTR WINAPI lstrcatA(LPSTR destination, LPCSTR source)
{
    const standin::OwnWork own;
    return std::strcat(destination, source);
}

int WINAPI lstrlenA(LPCSTR text)
{
    const standin::OwnWork own;
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

int WINAPI lstrcmpA(LPCSTR first, LPCSTR second)
{
    const standin::OwnWork own;
    return std::strcmp(first, second);
}

int WINAPI lstrcmpiA(LPCSTR first, LPCSTR second)
{
    const standin::OwnWork own;
    for (;; ++first, ++second) {
        int a = static_cast<unsigned char>(*first), b = static_cast<unsigned char>(*second);
        // Only ASCII is folded; higher bytes compare by unsigned value and sort after it.
        if (a < 0x80) a = std::tolower(a);
        if (b < 0x80) b = std::tolower(b);
        if (a != b)
            return a < b ? -1 : 1;
        if (a == 0)
            return 0;
    }
}

int wsprintfA(LPSTR out, LPCSTR format, ...)
{
    const standin::OwnWork own;
    va_list args;
    va_start(args, format);
    const int needed = std::vsnprintf(out, 1024, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have, so a cut text is reported as the 1023
    // characters stored.
    return needed < 0 ? 0 : (needed > 1023 ? 1023 : needed);
}
