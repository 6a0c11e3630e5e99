/*
 * Starts a program, waits for it to end and hands back its status or signal with both output
 * streams. The streams go to temporary files, not pipes, so a child that writes a lot cannot block
 * on a full pipe while the parent waits. They are read back only after the child has ended.
 */
#include "tests/random/ToolRun.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Rewinds first, because the child wrote through the same open file and left the shared offset at
// its end. Closes fd, so a descriptor can be drained once.
std::string Drain(int fd)
{
    std::string text;
    ::lseek(fd, 0, SEEK_SET);
    char block[65536];
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;)
        text.append(block, static_cast<std::size_t>(got));
    ::close(fd);
    return text;
}

// The name is removed at once and the file lives until its last descriptor closes, so nothing
// stays behind in /tmp.
int TempFile()
{
    char name[] = "/tmp/random-set-output-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0)
        throw std::runtime_error("cannot make a file for a program's output");
    ::unlink(name);
    return fd;
}

} // namespace

ToolRun ToolRun::Run(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        // The comparison includes the '=', so an extra PATH=x replaces PATH=/bin but leaves
        // PATHEXT=y alone.
        bool replaced = false;
        for (const std::string& extra : env)
            replaced = replaced || variable.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0;
        if (!replaced)
            environment.push_back(variable);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    // Both arrays point into program, args and environment, which must not change before the
    // spawn.
    std::vector<char*> argv{const_cast<char*>(program.c_str())}, envp;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    for (std::string& entry : environment)
        envp.push_back(&entry[0]);
    envp.push_back(nullptr);

    const int out = TempFile(), err = TempFile();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ToolRun run;
    // posix_spawnp returns the error number itself. The status stays -1 here, so Orderly() is
    // false.
    if (spawned != 0) {
        ::close(out);
        ::close(err);
        run.err = "cannot start " + program + ": " + std::strerror(spawned);
        return run;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.out = Drain(out);
    run.err = Drain(err);
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}

std::string ToolRun::Shown(const std::string& program, const std::vector<std::string>& args)
{
    std::string line = program;
    for (const std::string& arg : args)
        line += " '" + arg + "'";
    return line;
}

bool ToolRun::Orderly() const
{
    // A report on stderr counts even with status 0 or 1, since undefined behaviour reports can let
    // a program run on.
    return (status == 0 || status == 1) && err.find("Sanitizer") == std::string::npos &&
           err.find("runtime error:") == std::string::npos;
}
