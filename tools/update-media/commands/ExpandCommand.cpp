// update-media expand IN OUT: expands IN as the engine does, strictly.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/update-media/commands/Commands.h"
#include "tools/update-media/pack/Expand.h"

namespace {

// Checks the two paths and leaves the work to ExpandStrict, which returns false with a message on
// failure and otherwise tells through packed whether IN was packed at all.
int RunExpand(const std::vector<std::string>& args)
{
    // Help counts only as the sole argument; beside a second one, "--help" is taken as a file
    // name.
    const bool help = args.size() == 1 && args[0] == "--help";
    if (args.size() != 2 || help) {
        std::fprintf(help ? stdout : stderr,
                     "usage: update-media expand IN OUT\n"
                     "Expands IN into OUT as the engine does, and fails when the packed data\n"
                     "ends before or runs past the length in its header, or when IN is cut\n"
                     "inside its 14-byte header. A file that is not packed is copied unchanged.\n");
        return help ? 0 : 2;
    }
    std::error_code ignored;
    // Usually OUT does not exist yet: the comparison then yields false, with the error ignored,
    // and the work goes on.
    if (std::filesystem::equivalent(args[0], args[1], ignored)) {
        std::fprintf(stderr, "update-media expand: '%s' and '%s' are the same file\n", args[0].c_str(), args[1].c_str());
        return 1;
    }
    std::string message;
    bool packed = false;
    if (!ExpandStrict(args[0], args[1], message, &packed)) {
        std::fprintf(stderr, "update-media expand: %s\n", message.c_str());
        return 1;
    }
    if (!packed)
        std::fprintf(stderr, "update-media expand: '%s' is not packed: copied unchanged\n", args[0].c_str());
    return 0;
}

const CommandRegistration registration{"expand", RunExpand, "expand a packed file as the engine does"};

} // namespace
