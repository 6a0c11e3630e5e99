// update-media try OUTDIR [...]: applies built media under Wine, headless.
// The trial itself is a Python script over the Wine helpers of the tests,
// with a Windows-side driver that answers the boxes; this command finds them
// (installed beside the tool, or in the source and build trees) and hands
// over to the script, which also prints the usage.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/update-media/commands/Commands.h"

#ifndef _WIN32
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#endif

namespace {

#ifdef _WIN32

int RunTry(const std::vector<std::string>&)
{
    std::fprintf(stderr, "update-media try: a trial runs the set under Wine and needs Linux with Wine; "
                         "use the Linux build of update-media there\n");
    return 2;
}

#else

namespace fs = std::filesystem;

// Where the trial's files lie: installed under PREFIX/share/zema-update/try
// beside PREFIX/bin/update-media, else where this build found them.
// The trial expands the set's packed files with this tool's expand.
struct TrialFiles {
    std::string script;
    std::vector<std::string> drivers;
    std::string tool;
};

TrialFiles FindTrialFiles()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return TrialFiles{};
    const fs::path share = self.parent_path().parent_path() / "share" / "zema-update" / "try";
    if (fs::exists(share / "try.py", error))
        return TrialFiles{(share / "try.py").string(),
                          {(share / "wine-driver-x86_64.exe").string(), (share / "wine-driver-i686.exe").string()},
                          self.string()};
#if defined(UPDATE_MEDIA_TRY_SCRIPT) && defined(UPDATE_MEDIA_DRIVER_X86_64) && defined(UPDATE_MEDIA_DRIVER_I686)
    return TrialFiles{UPDATE_MEDIA_TRY_SCRIPT, {UPDATE_MEDIA_DRIVER_X86_64, UPDATE_MEDIA_DRIVER_I686}, self.string()};
#else
    return TrialFiles{};
#endif
}

int RunTry(const std::vector<std::string>& args)
{
    const TrialFiles files = FindTrialFiles();
    std::error_code error;
    if (files.script.empty() || !fs::exists(files.script, error)) {
        std::fprintf(stderr, "update-media try: the trial's script (share/zema-update/try/try.py) is missing: "
                             "install update-media with cmake --install\n");
        return 2;
    }
    std::vector<std::string> command{"python3", files.script};
    for (const std::string& driver : files.drivers) {
        command.push_back("--driver");
        command.push_back(driver);
    }
    command.push_back("--update-media");
    command.push_back(files.tool);
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& part : command)
        argv.push_back(&part[0]);
    argv.push_back(nullptr);
    std::fflush(nullptr);
    execvp(argv[0], argv.data());
    std::fprintf(stderr, "update-media try: cannot start python3 (%s): install Python 3 (Debian: apt-get install "
                         "python3)\n", std::strerror(errno));
    return 2;
}

#endif

const CommandRegistration registration{"try", RunTry, "apply built media under Wine, headless, as a user would"};

} // namespace
