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

Progress::Progress() : shown(false), enabled(ZEMA_ISATTY(ZEMA_FILENO(stderr)) != 0), width(0) {}

Progress::~Progress() { Clear(); }

void Progress::Show(const std::string& text)
{
    // Every long step shows its progress: where a signal stops the work.
    CheckInterrupted();
    if (!enabled)
        return;
    std::string line = text.size() > 78 ? text.substr(0, 75) + "..." : text;
    const std::size_t length = line.size();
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
