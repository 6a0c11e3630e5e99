// Bounded formatting: every text is formatted with the size of its buffer
// known, so nothing is ever written past a buffer's end.
#pragma once

#include <cstdarg>
#include <cstddef>

// Formats into out (size bytes, at least 1) and always ends it with a zero.
// Returns true when the whole text fitted; otherwise out holds the text
// shortened at a character boundary of code page 949 and false is returned.
bool FormatText(char* out, std::size_t size, const char* format, ...)
#if defined(_WIN32)
    // Formatted by the system C library (msvcrt): checked against what it knows.
    __attribute__((format(ms_printf, 3, 4)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
bool FormatTextV(char* out, std::size_t size, const char* format, std::va_list args);

// Length of the longest prefix of text (at most limit bytes) that does not end
// inside a double-byte character of code page 949.
std::size_t Cp949Prefix(const char* text, std::size_t limit);
