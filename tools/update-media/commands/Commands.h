// The commands of update-media. Each command's source registers itself:
//   static const CommandRegistration registration{"check", RunCheck, "summary"};
#pragma once

#include <string>
#include <vector>

using CommandFunction = int (*)(const std::vector<std::string>& args);

struct Command {
    const char* name;
    CommandFunction run;
    const char* summary;
};

struct CommandRegistration {
    CommandRegistration(const char* name, CommandFunction run, const char* summary);
};

const std::vector<Command>& AllCommands();
