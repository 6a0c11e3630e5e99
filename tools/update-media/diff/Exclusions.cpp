/*
 * Splits each pattern into its text and two flags once, so that Excludes only has to pick the name
 * or the whole path and match it. Patterns must have passed PatternProblem first, as the
 * constructor reads the last character unchecked.
 */
#include "tools/update-media/diff/Exclusions.h"

#include "tools/update-media/manifest/FolderLine.h"

Exclusions::Exclusions(const std::vector<std::string>& texts)
{
    for (std::string text : texts) {
        Pattern pattern;
        // The final '/' goes before the search for others, so "build/" still matches by name,
        // while "/cache" becomes "cache" matched against the whole path.
        if (text.back() == '/') {
            pattern.folders = true;
            text.pop_back();
        }
        if (text.find('/') != std::string::npos) {
            pattern.whole = true;
            if (text[0] == '/')
                text.erase(0, 1);
        }
        pattern.text = text;
        patterns.push_back(pattern);
    }
}

std::string Exclusions::PatternProblem(const std::string& text)
{
    if (text.empty())
        return "the pattern is empty";
    if (text.find_first_not_of('/') == std::string::npos)
        return "the pattern '" + text + "' would leave out the whole release";
    if (text.find("//") != std::string::npos)
        return "the pattern '" + text + "' holds '//'";
    return std::string();
}

bool Exclusions::Excludes(const std::string& path, bool folder) const
{
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (const Pattern& pattern : patterns)
        if ((folder || !pattern.folders) && FolderLine::Matches(pattern.text, pattern.whole ? path : name))
            return true;
    return false;
}
