// One run of a command line program (update-media, mtools), its output
// caught: exit status or the signal that ended it, and both streams.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
    int status = -1;       // the exit status; -1 when a signal ended it
    int signal = 0;
    std::string out, err;  // what it wrote to stdout and stderr

    // Runs program (a path, or a name found on PATH) with args; env entries
    // ("NAME=value") are added to the environment, or replace a variable of
    // that name.
    static ToolRun Run(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {});
    // The command line, for messages.
    static std::string Shown(const std::string& program, const std::vector<std::string>& args);

    // Ended by itself, with status 0 or 1, and no sanitizer report: not a crash.
    bool Orderly() const;
};
