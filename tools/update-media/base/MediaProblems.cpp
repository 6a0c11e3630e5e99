/*
 * Joins several messages, a newline between them, into one MediaError and keeps the list beside
 * it.
 */
#include "tools/update-media/base/MediaProblems.h"

namespace {

std::string Joined(const std::vector<std::string>& problems)
{
    std::string text;
    for (const std::string& problem : problems)
        text += (text.empty() ? "" : "\n") + problem;
    return text;
}

} // namespace

// Passed through "%s", so a percent sign in a problem is not read as a format.
MediaProblems::MediaProblems(const std::vector<std::string>& problems) : MediaError("%s", Joined(problems).c_str()), problems(problems) {}

void MediaProblems::RaiseAny(const std::vector<std::string>& problems)
{
    if (!problems.empty())
        throw MediaProblems(problems);
}
