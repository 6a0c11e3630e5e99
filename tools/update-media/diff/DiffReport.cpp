/*
 * Writes each message as one line, flushed at once, and counts it by its kind.
 */
#include "tools/update-media/diff/DiffReport.h"

void DiffReport::Warn(const std::string& text)
{
    out << "update-media diff: warning: " << text << "\n" << std::flush;
    ++warnings;
}

void DiffReport::Refuse(const std::string& text)
{
    out << "update-media diff: " << text << "\n" << std::flush;
    ++refusals;
}
