// Ctrl-C and SIGTERM: a command stopped at any point of its run removes
// what it made (its work folders, beside or inside OUTDIR, and in TMPDIR),
// leaves OUTDIR as it found it, and says so in one line with the exit
// status of the signal (130, 143). A run that ends before the signal comes
// has written its whole output.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/RandomBytes.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exitCode = -1;   // -1: ended by the signal itself (it came before the handlers)
    std::string said;    // standard error
};

// Starts update-media with TMPDIR set, sends signal after delay, waits.
Outcome RunAndSignal(const std::vector<std::string>& args, const std::string& tmp, const std::string& errors, int signal,
                     std::chrono::milliseconds delay)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("TMPDIR", tmp.c_str(), 1);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(UPDATE_MEDIA)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(UPDATE_MEDIA, argv.data());
        ::_exit(127);
    }
    std::this_thread::sleep_for(delay);
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    Outcome outcome;
    if (WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    std::ifstream in(errors);
    std::ostringstream text;
    text << in.rdbuf();
    outcome.said = text.str();
    return outcome;
}

// Every path below folder, relative, folders with a trailing '/'.
std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    for (auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : ""));
    std::sort(names.begin(), names.end());
    return names;
}

class Interruption : public ::testing::Test {
protected:
    void SetUp() override
    {
        Write("progs/Corvell.exe", Random(20000, 1));
        Write("progs/Brevant.bin", Random(70000, 2));
        // Four files that pack slowly and fill five disks: a build of a few seconds.
        std::string manifest = "APPNAME = Sample Title\nREGISTRY = SampleApp\n";
        for (int i = 1; i <= 4; ++i) {
            Write("new/f" + std::to_string(i) + ".dat", Random(1500000, 10 + i));
            manifest += "yes new/f" + std::to_string(i) + ".dat > F" + std::to_string(i) + ".DAT\n";
        }
        Write("m.txt", manifest);
        before = Listing(root);
    }

    void Write(const std::string& name, const std::string& bytes)
    {
        fs::create_directories(fs::path(root + "/" + name).parent_path());
        std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    }

    ScratchFolder project;
    const std::string root = project.Path();
    std::vector<std::string> before;
};

TEST_F(Interruption, ABuildStoppedAtAnyPointLeavesNothing)
{
    struct Case {
        int signal;
        int delayMs;
        bool outExists; // OUTDIR an empty folder before the build, or missing
    };
    const Case cases[] = {
        {SIGINT, 30, true},    {SIGTERM, 30, false},  {SIGINT, 300, false}, {SIGTERM, 300, true},
        {SIGINT, 900, true},   {SIGTERM, 900, false}, {SIGINT, 1600, false}, {SIGTERM, 1600, true},
    };
    int stopped = 0;
    for (const Case& c : cases) {
        const std::string where = "signal " + std::to_string(c.signal) + " after " + std::to_string(c.delayMs) + " ms" +
                                  (c.outExists ? " into an empty folder" : " into a new folder");
        const std::string tmp = root + "/tmp", out = root + "/out", errors = root + "/errors.txt";
        fs::create_directory(tmp);
        if (c.outExists)
            fs::create_directory(out);
        const Outcome outcome = RunAndSignal({"build", root + "/m.txt", out, "--images", "--programs", root + "/progs"}, tmp,
                                             errors, c.signal, std::chrono::milliseconds(c.delayMs));
        fs::remove(errors);
        EXPECT_TRUE(fs::is_empty(tmp)) << where;
        fs::remove(tmp);
        if (outcome.exitCode == 0) { // done before the signal came
            EXPECT_EQ(Listing(out), (std::vector<std::string>{"disk-format.txt", "disk1.img", "disk2.img", "disk3.img",
                                                              "disk4.img", "disk5.img"}))
                << where;
            fs::remove_all(out);
            EXPECT_EQ(Listing(root), before) << where;
            continue;
        }
        ++stopped;
        if (outcome.exitCode != -1) {
            EXPECT_EQ(outcome.exitCode, 128 + c.signal) << where << "\n" << outcome.said;
            const std::string line = c.signal == SIGINT ? "update-media build: stopped by Ctrl-C (SIGINT); nothing of this run is left\n"
                                                        : "update-media build: stopped by SIGTERM; nothing of this run is left\n";
            EXPECT_EQ(outcome.said.substr(outcome.said.size() >= line.size() ? outcome.said.size() - line.size() : 0), line)
                << where;
        }
        EXPECT_EQ(fs::exists(out), c.outExists) << where;
        if (c.outExists) {
            EXPECT_TRUE(fs::is_empty(out)) << where;
            fs::remove(out);
        }
        EXPECT_EQ(Listing(root), before) << where << ": no work folder beside OUTDIR";
    }
    EXPECT_GE(stopped, 1) << "no run was stopped: the build got too quick for this test";
}

} // namespace
