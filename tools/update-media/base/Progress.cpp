/*
 * Rewrites one line on stderr by returning to its start, with width and shown remembering what
 * Clear must wipe. Show is also a point where a noted signal stops the work, even when nothing is
 * displayed.
 */
#include "tools/update-media/base/Progress.h"

#include <cstdio>

#include "tools/update-media/base/Interrupted.h"

#ifdef _WIN32
#include <io.h>
#define ZEMA_ISATTY(fd) _isatty(fd)
#define ZEMA_FILENO(f) _fileno(f)
#else
#include <unistd.h>
#define ZEMA_ISATTY(fd) ::isatty(fd)
#define ZEMA_FILENO(f) ::fileno(f)
#endif

Progress::Progress(std::vector<std::pair<std::string, std::string>> shownAs)
    : shownAs(std::move(shownAs)), shown(false), enabled(ZEMA_ISATTY(ZEMA_FILENO(stderr)) != 0), width(0)
{
}

Progress::~Progress() { Clear(); }

void Progress::Show(const std::string& text)
{
    // Every long step shows its progress: where a signal stops the work.
    CheckInterrupted();
    if (!enabled)
        return;
    std::string said = text;
    // The search goes on behind the inserted name, so a name that contains its own path is not
    // replaced again without end.
    for (const auto& [path, name] : shownAs)
        for (auto at = said.find(path); !path.empty() && at != std::string::npos; at = said.find(path, at + name.size()))
            said.replace(at, path.size(), name);
    std::string line = said.size() > 78 ? said.substr(0, 75) + "..." : said;
    const std::size_t length = line.size();
    // Spaces cover the rest of a longer former line: 12 after 20 gets 8.
    if (length < width)
        line.append(width - length, ' ');
    std::fprintf(stderr, "\r%s", line.c_str());
    std::fflush(stderr);
    width = length;
    shown = true;
}

void Progress::Clear()
{
    if (!shown)
        return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(width), "");
    std::fflush(stderr);
    shown = false;
    width = 0;
}
