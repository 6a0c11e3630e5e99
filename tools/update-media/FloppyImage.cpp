/*
 * Runs mtools as child processes to make, fill and read floppy images, and turns a failed command
 * into a MediaError that holds the command and its output. Make creates the image that Fill then
 * writes into, one folder at a time; Extract lists an image before it copies from it. These three
 * go through RunMtools, which sets the child's environment and, on Windows, only raises an error.
 * Label is plain text work and needs no mtools.
 */
#include "tools/update-media/FloppyImage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "tools/update-media/MediaError.h"
#include "tools/update-media/MediaFiles.h"
#include "tools/update-media/MediaText.h"

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace {

// Runs an mtools command with the user's own mtools settings left out (so
// that every maker gets the same images); raises MediaError with what it
// said when it fails.
void RunMtools(const std::vector<std::string>& args, std::int64_t sourceDate = -1)
{
#ifdef _WIN32
    (void)args;
    (void)sourceDate;
    throw MediaError("floppy images are made with mtools, which only the Linux build of update-media runs: build the disk folders here, "
                     "or the images on Linux");
#else
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // 9 and 18 are the lengths of the two names with their '='. Inherited values are dropped
        // so that the ones added below have no rival entry.
        if (text.compare(0, 9, "MTOOLSRC=") != 0 && text.compare(0, 18, "SOURCE_DATE_EPOCH=") != 0)
            environment.push_back(text);
    }
    environment.push_back("MTOOLSRC=/dev/null");
    // The default of -1, which the mcopy and mdir runs use, leaves the variable out altogether.
    if (sourceDate >= 0)
        environment.push_back("SOURCE_DATE_EPOCH=" + std::to_string(sourceDate));
    // These arrays borrow the characters of args and environment, so neither may change until the
    // spawn is done. A null pointer ends each array.
    std::vector<char*> argv, envp;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    int output[2];
    if (::pipe(output) != 0)
        throw MediaError("cannot run %s: %s", args[0].c_str(), std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0); // mtools never waits for an answer
    // Output and errors share one pipe, so that the error message can quote both in the order they
    // were written.
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, output[1], 2);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    // The parent's own write end is closed next: while it stayed open, the read loop below would
    // never meet the end of the data.
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    // posix_spawnp returns the error number itself, hence strerror(spawned) rather than errno.
    if (spawned != 0) {
        ::close(output[0]);
        if (spawned == ENOENT)
            throw MediaError("%s is not installed: floppy images need mtools (on Debian and Ubuntu: sudo apt-get install mtools)",
                             args[0].c_str());
        throw MediaError("cannot run %s: %s", args[0].c_str(), std::strerror(spawned));
    }
    std::string said;
    char buffer[4096];
    // Read to the end before waiting: a child with more to say than the pipe holds would block on
    // writing, and waiting first would then never end. A read broken off by a signal is tried
    // again.
    for (;;) {
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got > 0)
            said.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(output[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal counts as failed too, not only one with a nonzero exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        while (!said.empty() && (said.back() == '\n' || said.back() == '\r'))
            said.pop_back();
        std::string command;
        for (const std::string& arg : args)
            command += (command.empty() ? "" : " ") + arg;
        throw MediaError("%s failed%s%s", command.c_str(), said.empty() ? "" : ": ", said.c_str());
    }
#endif
}

} // namespace

void FloppyImage::Make(const std::string& image, const DiskFormat& format, const std::string& label, std::uint32_t serial, std::int64_t time)
{
    char serialText[16];
    // Always eight hex digits: 0x1A2B becomes "00001A2B".
    std::snprintf(serialText, sizeof serialText, "%08X", static_cast<unsigned>(serial));
    std::error_code ignored;
    fs::remove(HostPath(image), ignored); // mformat -C makes the file anew
    RunMtools({"mformat", "-C", "-i", image, "-f", std::to_string(format.kilobytes), "-v", label, "-N", serialText, "::"}, time);
}

void FloppyImage::Fill(const std::string& image, const std::string& folder, std::int64_t folderTime)
{
    // Folder by folder: mmd makes the folders (stamped with folderTime),
    // then one mcopy a folder copies its files. mcopy -s would be shorter,
    // but it reports success when a file inside a folder finds no room.
    // In name order, so that the same folder always gives the same image.
    std::map<std::string, std::vector<std::string>> filesIn; // "" is the root, else "A/B"
    std::vector<std::string> folders;
    filesIn[""];
    std::error_code error;
    const fs::path root = HostPath(folder);
    // A failed step ends the loop through error, and is raised after it.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string relative = Utf8Of(it->path().lexically_relative(root));
        if (it->is_directory(error)) {
            folders.push_back(relative);
            filesIn[relative];
        } else {
            const auto slash = relative.rfind('/');
            // Files are grouped by the folder they are in: "A/B/x.txt" goes under "A/B", "x.txt"
            // under "".
            filesIn[slash == std::string::npos ? std::string() : relative.substr(0, slash)].push_back(Utf8Of(it->path()));
        }
    }
    if (error)
        throw MediaError("%scannot read the folder: %s", Where(folder).c_str(), error.message().c_str());
    std::sort(folders.begin(), folders.end()); // a parent before what is in it
    if (!folders.empty()) {
        std::vector<std::string> args = {"mmd", "-i", image};
        for (const std::string& name : folders)
            args.push_back("::/" + name);
        RunMtools(args, folderTime);
    }
    // An empty folder needs no mcopy, since mmd has already made it. The map itself is in name
    // order, so only each list of files is left to sort.
    for (auto& [where, files] : filesIn) {
        if (files.empty())
            continue;
        std::sort(files.begin(), files.end());
        std::vector<std::string> args = {"mcopy", "-m", "-i", image};
        args.insert(args.end(), files.begin(), files.end());
        // Gives "::/A/B/" for "A/B" and "::/" for the root; the slash at the end marks the target
        // as a folder.
        args.push_back("::/" + where + (where.empty() ? "" : "/"));
        RunMtools(args);
    }
}

void FloppyImage::Extract(const std::string& image, const std::string& folder)
{
    // "::*" names nothing on an empty image, and mcopy then fails: look first.
    RunMtools({"mdir", "-i", image, "::"});
    // A failed copy is forgiven only when both tests below hold: nothing is in the folder, and
    // mcopy said that the pattern matched nothing.
    try {
        RunMtools({"mcopy", "-s", "-m", "-n", "-i", image, "::*", folder + "/"});
    } catch (const MediaError& error) {
        // An image with no file at all (a volume label alone) has nothing to copy.
        std::error_code ignored;
        // A default directory_iterator is the end, so unequal means that the folder has something
        // in it and the failure is a real one.
        if (fs::directory_iterator(HostPath(folder), ignored) != fs::directory_iterator())
            throw;
        // This relies on RunMtools putting mtools' own words into the message.
        if (std::string(error.message).find("\"::*\" not found") == std::string::npos)
            throw;
    }
}

std::string FloppyImage::Label(const std::string& appName)
{
    if (!IsPrintableAscii(appName))
        return "UPDATE";
    std::string label = UpperAscii(appName).substr(0, std::min<std::size_t>(appName.size(), 11));
    const std::string allowed = " !#$%&'()-@^_`{}~";
    // "My App v1.2" is 11 characters and becomes "MY APP V1_2", as a label here cannot hold the
    // dot.
    for (char& c : label)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || allowed.find(c) != std::string::npos))
            c = '_';
    // Spaces are trimmed after the cut, so a label can end up shorter than 11: "Setup Tool  X" is
    // cut to "SETUP TOOL " and gives "SETUP TOOL". An empty name, or one of spaces only, falls
    // back to "UPDATE".
    const auto first = label.find_first_not_of(' ');
    if (first == std::string::npos)
        return "UPDATE";
    label = label.substr(first);
    label.erase(label.find_last_not_of(' ') + 1);
    return label;
}
