// Ctrl-C and SIGTERM: a command stopped at any point of its run removes
// what it made (its work folders, beside or inside OUTDIR, and in TMPDIR),
// leaves OUTDIR as it found it, and says so in one line with the exit
// status of the signal (130, 143). A run that ends before the signal comes
// has written its whole output.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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
    bool reached = false; // the point came before the command ended
    int exitCode = -1;    // -1: ended by the signal itself (it came before the handlers)
    std::string said;     // standard error
};

// A point of a build's run, seen from outside in the folders it writes.
using Point = bool (*)(const std::string& root, const std::string& tmp);

bool AnyBelow(const std::string& folder, bool (*match)(const fs::path&))
{
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (match(it->path()))
            return true;
    return false;
}

bool IsWork(const fs::path& path) { return path.filename().string().rfind("update-media-", 0) == 0; }

// Starts update-media with TMPDIR set, sends signal once point is reached
// (polled every millisecond), and waits for it to end.
Outcome RunAndSignal(const std::vector<std::string>& args, const std::string& root, const std::string& tmp,
                     const std::string& errors, int signal, Point point)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0); // a group of its own, as a job of a shell is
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
    Outcome outcome;
    int status = 0;
    for (;;) {
        if (point(root, tmp)) {
            // Ctrl-C reaches the whole job (mtools and all), SIGTERM the tool alone.
            outcome.reached = ::kill(signal == SIGINT ? -child : child, signal) == 0;
            ::waitpid(child, &status, 0);
            break;
        }
        if (::waitpid(child, &status, WNOHANG) == child)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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
        // Four files that pack slowly and fill three disks: a build of about a second.
        std::string manifest = "APPNAME = Sample Title\nREGISTRY = SampleApp\n";
        for (int i = 1; i <= 4; ++i) {
            Write("new/f" + std::to_string(i) + ".dat", Random(700000, 10 + i));
            manifest += "yes new/f" + std::to_string(i) + ".dat > F" + std::to_string(i) + ".DAT\n";
        }
        Write("m.txt", manifest);
        // What the build writes when nothing stops it.
        const std::string command = std::string(UPDATE_MEDIA) + " build " + root + "/m.txt " + set +
                                    " --images --programs " + root + "/progs >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        whole = Listing(set);
        before = Listing(root);
    }

    void Write(const std::string& name, const std::string& bytes)
    {
        fs::create_directories(fs::path(root + "/" + name).parent_path());
        std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    }

    ScratchFolder project;
    const std::string root = project.Path();
    ScratchFolder setFolder; // apart from root, whose folders the points look at
    const std::string set = setFolder.Path() + "/set";
    std::vector<std::string> before, whole; // whole: the set, as a build writes it when nothing stops it
};

TEST_F(Interruption, ABuildStoppedAtAnyPointLeavesNothing)
{
    struct Case {
        const char* point;
        Point reached;
        bool required; // a point that every build passes for long enough to be seen
    };
    const Case cases[] = {
        {"at once", [](const std::string&, const std::string&) { return true; }, false},
        {"when its work folder is made", [](const std::string& root, const std::string&) { return AnyBelow(root, IsWork); },
         true},
        {"while it checks what it packed, in TMPDIR",
         [](const std::string&, const std::string& tmp) { return !fs::is_empty(tmp); }, false},
        {"when disk1.img is written",
         [](const std::string& root, const std::string&) {
             return AnyBelow(root, [](const fs::path& path) { return path.filename() == "disk1.img"; });
         },
         true},
        {"when disk3.img is written",
         [](const std::string& root, const std::string&) {
             return AnyBelow(root, [](const fs::path& path) { return path.filename() == "disk3.img"; });
         },
         false},
        {"while it reads the images back, in TMPDIR",
         [](const std::string&, const std::string& tmp) {
             return AnyBelow(tmp, [](const fs::path& path) { return path.filename() == "1.d"; });
         },
         false},
    };
    int handled = 0;
    for (const int signal : {SIGINT, SIGTERM}) {
        for (const Case& c : cases) {
            const bool outExists = signal == SIGINT;
            const std::string where = std::string(signal == SIGINT ? "SIGINT " : "SIGTERM ") + c.point +
                                      (outExists ? ", into an empty folder" : ", into a new folder");
            const std::string tmp = root + "/tmp", out = root + "/out", errors = root + "/errors.txt";
            fs::create_directory(tmp);
            if (outExists)
                fs::create_directory(out);
            const Outcome outcome = RunAndSignal({"build", root + "/m.txt", out, "--images", "--programs", root + "/progs"},
                                                 root, tmp, errors, signal, c.reached);
            fs::remove(errors);
            EXPECT_TRUE(fs::is_empty(tmp)) << where;
            fs::remove(tmp);
            EXPECT_TRUE(outcome.reached || !c.required) << where << ": the build ended before it";
            if (!outcome.reached) { // done before the point came
                EXPECT_EQ(outcome.exitCode, 0) << where << "\n" << outcome.said;
                EXPECT_EQ(Listing(out), whole) << where;
                fs::remove_all(out);
                EXPECT_EQ(Listing(root), before) << where;
                continue;
            }
            if (outcome.exitCode != -1) {
                ++handled;
                EXPECT_EQ(outcome.exitCode, 128 + signal) << where << "\n" << outcome.said;
                const std::string line = signal == SIGINT
                                             ? "update-media build: stopped by Ctrl-C (SIGINT); nothing of this run is left\n"
                                             : "update-media build: stopped by SIGTERM; nothing of this run is left\n";
                EXPECT_EQ(outcome.said.substr(outcome.said.size() >= line.size() ? outcome.said.size() - line.size() : 0), line)
                    << where;
            }
            EXPECT_EQ(fs::exists(out), outExists) << where;
            if (outExists) {
                EXPECT_TRUE(fs::is_empty(out)) << where;
                fs::remove(out);
            }
            EXPECT_EQ(Listing(root), before) << where << ": no work folder is left";
        }
    }
    EXPECT_GE(handled, 4) << "the tool's own handling of the signal was seen too seldom";
}

// verify and check read the images and expand the packed files in TMPDIR:
// stopped there, they leave nothing of it.
TEST_F(Interruption, VerifyAndCheckStoppedLeaveNothingInTmpdir)
{
    const Point points[] = {
        [](const std::string&, const std::string&) { return true; },
        [](const std::string&, const std::string& tmp) { return !fs::is_empty(tmp); },
    };
    int handled = 0;
    for (const char* command : {"verify", "check"}) {
        for (const int signal : {SIGINT, SIGTERM}) {
            for (const Point point : points) {
                const std::string where = std::string(command) + (signal == SIGINT ? " SIGINT " : " SIGTERM ") +
                                          (point == points[0] ? "at once" : "once it writes in TMPDIR");
                const std::string tmp = root + "/tmp", errors = root + "/errors.txt";
                fs::create_directory(tmp);
                const Outcome outcome = RunAndSignal({command, set}, root, tmp, errors, signal, point);
                fs::remove(errors);
                EXPECT_TRUE(fs::is_empty(tmp)) << where;
                fs::remove(tmp);
                if (outcome.reached && outcome.exitCode != -1) {
                    ++handled;
                    EXPECT_EQ(outcome.exitCode, 128 + signal) << where << "\n" << outcome.said;
                    EXPECT_NE(outcome.said.find(std::string("update-media ") + command + ": stopped by "), std::string::npos)
                        << where << "\n" << outcome.said;
                } else if (!outcome.reached) {
                    EXPECT_EQ(outcome.exitCode, 0) << where << "\n" << outcome.said;
                }
                EXPECT_EQ(Listing(root), before) << where;
                EXPECT_EQ(Listing(set), whole) << where;
            }
        }
    }
    EXPECT_GE(handled, 2) << "the tool's own handling of the signal was seen too seldom";
}

} // namespace
