// Running the built update-media program from a test: its exit status and
// what it printed.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

struct ToolRun {
    int status;         // 124: a "timeout" before the program ended it
    std::string output; // what the redirections after the program sent to the pipe
};

// text as one word of the shell, whatever it holds.
inline std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The built program with args, each quoted: before is put in front of it
// (an environment, a time limit), after behind it (redirections).
inline ToolRun RunTool(const std::vector<std::string>& args, const std::string& before = "",
                       const std::string& after = " 2>&1")
{
    std::string command = before + ShellQuoted(UPDATE_MEDIA);
    for (const auto& arg : args)
        command += " " + ShellQuoted(arg);
    command += after;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return ToolRun{-1, std::string()};
    std::string output;
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;)
        output.append(block, got);
    const int status = ::pclose(pipe);
    return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}
