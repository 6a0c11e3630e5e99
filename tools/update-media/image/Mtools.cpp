/*
 * Runs one mtools program as a child process and collects what it prints. The constructor builds
 * the whole environment once, and Run hands the child that list in place of the tool's own, so of
 * the maker's variables PATH alone gets through. Run reports a program that failed in its Result,
 * while Check turns the same outcome into a MediaError with the output shortened by Condensed. Run
 * looks for an interruption before the child starts and again once it has been waited for. On
 * Windows Run raises a MediaError and starts nothing.
 */
#include "tools/update-media/image/Mtools.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "tools/update-media/base/Interrupted.h"
#include "tools/update-media/base/MediaError.h"

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

Mtools::Mtools(const TimeZone& zone, std::int64_t sourceDate)
{
    const char* path = std::getenv("PATH");
    environment = {
        std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"),
        "HOME=/dev/null", // no ~/.mtoolsrc can lie below it
        "MTOOLSRC=/dev/null",
        "LC_ALL=C.UTF-8",
        "TZ=" + zone.TzValue(),
        // Every global setting, as mtools has it when nothing sets it (the
        // listing's date and clock aside), but for its check of the FAT when
        // it opens an image: that check refuses a chain into the disk's last
        // cluster (2848 on a 1.44 MB disk), which mcopy itself allocates and
        // which is a cluster of the disk.
        "MTOOLS_LOWER_CASE=0",
        "MTOOLS_FAT_COMPATIBILITY=0",
        "MTOOLS_SKIP_CHECK=1",
        "MTOOLS_NO_VFAT=0",
        "MTOOLS_RATE_0=0",
        "MTOOLS_RATE_ANY=0",
        "MTOOLS_NAME_NUMERIC_TAIL=1",
        "MTOOLS_DOTTED_DIR=0",
        "MTOOLS_TWENTY_FOUR_HOUR_CLOCK=1",
        "MTOOLS_DATE_STRING=yyyy-mm-dd",
        "MTOOLS_LOCK_TIMEOUT=30",
        "DEFAULT_CODEPAGE=850",
    };
    // 0 is a time too (the start of 1970), so only a negative sourceDate leaves the variable out.
    if (sourceDate >= 0)
        environment.push_back("SOURCE_DATE_EPOCH=" + std::to_string(sourceDate));
}

Mtools::Result Mtools::Run(const std::vector<std::string>& args) const
{
#ifdef _WIN32
    (void)args;
    throw MediaError("floppy images are made with mtools, which only the Linux build of update-media runs: build the disk folders here, "
                     "or the images on Linux");
#else
    // Both arrays point into the strings of args and environment, which must stay unchanged until
    // the child is started, and both must end in a null pointer.
    std::vector<char*> argv, envp;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    CheckInterrupted();
    int output[2];
    if (::pipe(output) != 0)
        throw MediaError("cannot run %s: %s", args[0].c_str(), std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0); // mtools never waits for an answer
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, output[1], 2);
    // The actions run in the order they were added: the pipe's write end is copied to 1 and 2
    // first, and only then are the child's two original ends closed.
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        // posix_spawnp returns its error number and need not set errno, so spawned itself is
        // compared and described.
        if (spawned == ENOENT)
            throw MediaError("%s is not installed: floppy images need mtools (on Debian and Ubuntu: sudo apt-get install mtools)",
                             args[0].c_str());
        throw MediaError("cannot run %s: %s", args[0].c_str(), std::strerror(spawned));
    }
    Result result;
    char buffer[4096];
    // The end of the output comes only when no process holds the write end any more, which is why
    // the parent closed its own above. Reading comes before waitpid, because a child that says
    // more than the pipe holds would block and never end. A read cut short by a signal is
    // repeated.
    for (;;) {
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got > 0)
            result.said.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(output[0]);
    int status = 0;
    // Repeated when a signal cuts it short: otherwise the child would stay unreaped, and status,
    // still 0, would read as success.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Ctrl-C reaches mtools too: its failure then is the interruption's.
    CheckInterrupted();
    // A child ended by a signal has no exit status and counts as failed.
    result.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
#endif
}

void Mtools::Check(const std::vector<std::string>& args, const std::string& where) const
{
    const Result result = Run(args);
    if (!result.succeeded) {
        const std::string said = Condensed(result.said);
        throw MediaError("%s%s failed: %s", where.c_str(), args[0].c_str(), said.empty() ? "it gave no reason" : said.c_str());
    }
}

std::string Mtools::Condensed(const std::string& said)
{
    std::vector<std::string> lines;
    std::istringstream in(said);
    std::string line;
    while (std::getline(in, line)) {
        // On a line of blanks nothing is found: the first erase empties it, and npos + 1 wraps to
        // 0 in the second, which then erases nothing more. The lines "  a", "", "a" and "b" give
        // "a; b".
        line.erase(0, line.find_first_not_of(" \t\r"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end())
            lines.push_back(line);
    }
    std::string text;
    for (const std::string& kept : lines)
        text += (text.empty() ? "" : "; ") + kept;
    return text;
}
