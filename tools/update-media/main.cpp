// update-media: the makers' tool for update media.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/update-media/base/Interrupted.h"
#include "tools/update-media/commands/Commands.h"

namespace {

// Names are padded to 8 characters so that the summaries line up; a longer name pushes its own
// summary to the right.
void PrintUsage(std::FILE* out)
{
    std::fprintf(out, "usage: update-media COMMAND [ARGS...]\n\ncommands:\n");
    for (const Command& command : AllCommands())
        std::fprintf(out, "  %-8s %s\n", command.name, command.summary);
    std::fprintf(out, "\nupdate-media COMMAND --help shows a command's usage; update-media --version its version.\n");
}

} // namespace

int main(int argc, char** argv)
{
    // Wrong use prints the usage on stderr and returns 2; usage that was asked for goes to stdout
    // and returns 0.
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("update-media %s\n", UPDATE_MEDIA_VERSION);
        return 0;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage(stdout);
        return 0;
    }
    for (const Command& command : AllCommands()) {
        if (std::strcmp(command.name, argv[1]) != 0)
            continue;
        // Comes before run, so that a signal during the command's work can surface as Interrupted
        // and unwind through its destructors.
        CatchInterruptions();
        try {
            // The command gets what follows its own name; with argc 2 both pointers are equal and
            // the list is empty.
            return command.run(std::vector<std::string>(argv + 2, argv + argc));
        } catch (const Interrupted& interrupted) {
            // Everything the command made is gone by now: its work folders
            // and temporary files went as the error passed them.
            std::fflush(stdout);
            std::fprintf(stderr, "update-media %s: stopped by %s; nothing of this run is left\n", command.name,
                         InterruptionName(interrupted.signal));
            // The shells' convention for a program ended by a signal: Ctrl-C (SIGINT, 2) gives
            // 130.
            return 128 + interrupted.signal;
        }
    }
    std::fprintf(stderr, "update-media: unknown command '%s'\n", argv[1]);
    PrintUsage(stderr);
    return 2;
}
