/*
 * Formats MediaError's message, and the place that messages begin with: "a.txt:7: ", or "a.txt: "
 * when line is 0.
 */
#include "tools/update-media/MediaError.h"

#include "common/Format.h"

MediaError::MediaError(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    FormatTextV(text, sizeof text, format, args);
    va_end(args);
    message = text;
}

std::string Where(const std::string& file, int line)
{
    return line > 0 ? file + ":" + std::to_string(line) + ": " : file + ": ";
}
