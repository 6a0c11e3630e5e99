/*
 * Keeps the commands in a function-local static, built on first use, so registrations work in
 * whatever order sources are initialized.
 */
#include "tools/update-media/commands/Commands.h"

namespace {
std::vector<Command>& Registry()
{
    static std::vector<Command> commands;
    return commands;
}
} // namespace

CommandRegistration::CommandRegistration(const char* name, CommandFunction run, const char* summary)
{
    Registry().push_back(Command{name, run, summary});
}

const std::vector<Command>& AllCommands() { return Registry(); }
