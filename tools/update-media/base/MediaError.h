// The error of the makers' tool: one text that says what is wrong and where
// (a file, and a line when there is one). Raised by the manifest reader, the
// disk planner, build and verify; the commands catch it and print it.
#pragma once

#include <cstdarg>
#include <string>

#include "engine/io/Exception.h"

class MediaError : public TextError<2048> {
public:
    // printf-style; a text too long for the buffer is shortened at a
    // character of UTF-8 and ends in " [...]".
    explicit MediaError(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
};

// "FILE:LINE: " for messages about a line of a file; "FILE: " without a line.
std::string Where(const std::string& file, int line = 0);
