/*
 * Builds a seed's set, lets update-media try apply it to a sample installation, and compares the
 * resulting install folder with the set. Run makes the set first, as the project, the installation
 * and CheckInstalled all draw on it. A refused build ends the run early; later findings gather in
 * problems, which Run returns and which is empty when the trial went well.
 */
#include "tests/random/TrialCheck.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "tests/random/NameMaker.h"
#include "tests/random/SetGenerator.h"
#include "tests/random/ToolRun.h"

namespace fs = std::filesystem;

namespace {

// The host path of a name below folder, its parts found without regard to
// ASCII case as Windows (and Wine) finds them; empty when there is none.
std::string FindCaseless(const std::string& folder, const std::string& name)
{
    std::string path = folder;
    std::size_t start = 0;
    // Each turn resolves one part and goes on from the host's own spelling: for data\a.txt it may
    // find DATA first, then A.TXT inside it.
    for (;;) {
        const auto slash = name.find('\\', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        std::string found;
        // With an error code the iterator does not throw when path is a plain file or cannot be
        // opened; the loop has no entries and found stays empty.
        std::error_code ignored;
        for (auto& entry : fs::directory_iterator(path, ignored))
            if (NameMaker::Upper(entry.path().filename().string()) == NameMaker::Upper(part))
                found = entry.path().string();
        if (found.empty())
            return found;
        path = found;
        if (slash == std::string::npos)
            return path;
        start = slash + 1;
    }
}

// Modification time in whole seconds since 1970, or -1 when the file cannot be examined.
std::int64_t Seconds(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_mtim.tv_sec) : -1;
}

} // namespace

std::vector<std::string> TrialCheck::Run()
{
    set = SetGenerator(seed, SetGenerator::Flavour::Trial).Make();
    const std::string manifest = work.WriteProject(set, "project", false);
    const std::string out = work.Path() + "/out";
    std::vector<std::string> args = {"build", manifest, out};
    for (const std::string& option : set.BuildOptions())
        args.push_back(option);
    args.insert(args.end(), {"--programs", programs});
    const ToolRun build = ToolRun::Run(UPDATE_MEDIA, args);
    if (build.status != 0) {
        problems.push_back("build refused the set: " + build.err);
        return problems;
    }
    const std::string installed = work.Path() + "/installed";
    work.WriteInstallation(set, installed);
    // CheckInstalled reads the prefix after the command has ended, hence --keep.
    const ToolRun trial = ToolRun::Run(UPDATE_MEDIA, {"try", out, "--installed", installed, "--install-dir", "C:\\App", "--lab", lab, "--keep"});
    const auto kept = trial.out.find("work folder kept: ");
    // 18 is the length of "work folder kept: ". With the text found at 100 and the line ending at
    // 130, the path is the 12 characters from 118.
    const std::string keptFolder = kept == std::string::npos ? std::string() : trial.out.substr(kept + 18, trial.out.find('\n', kept) - kept - 18);
    if (trial.status != 0 || trial.out.find("== the update completed") == std::string::npos)
        problems.push_back("try did not complete (status " + std::to_string(trial.status) + "):\n" + trial.out + trial.err);
    else if (keptFolder.empty())
        problems.push_back("try did not say where it kept its work folder:\n" + trial.out);
    else
        CheckInstalled(keptFolder + "/prefix/drive_c/App");
    // Removal has to come after CheckInstalled, which reads this folder. It also happens after a
    // failed trial, if the folder was named.
    if (!keptFolder.empty() && std::getenv("RANDOM_SETS_KEEP") == nullptr) {
        std::error_code ignored;
        fs::remove_all(keptFolder, ignored);
    }
    return problems;
}

// Goes on after a mismatch, so one run reports the bytes and times of all files that differ.
void TrialCheck::CheckInstalled(const std::string& installed)
{
    for (const NewFile& file : set.files) {
        const std::string path = FindCaseless(installed, file.installName);
        // Without a path there is nothing to compare, and ReadFile would throw.
        if (path.empty()) {
            problems.push_back(file.installName + " is not in the install folder after the trial");
            continue;
        }
        if (WorkFolder::ReadFile(path) != file.bytes)
            problems.push_back(file.installName + " holds other bytes than the new file's");
        // The medium's time: FAT keeps two seconds on an image.
        const std::int64_t time = set.images ? file.time - file.time % 2 : file.time;
        // The hours help to spot a time zone shift: 32400 seconds show as 9. The division drops
        // the rest, so less than an hour shows as 0.
        if (Seconds(path) != time)
            problems.push_back(file.installName + " is dated " + std::to_string(Seconds(path)) + " (seconds since 1970), not the medium's " +
                               std::to_string(time) + " (" + std::to_string((Seconds(path) - time) / 3600) + " hours apart)");
    }
    // A missing file gets the same message as a changed one. The empty path is tested first to
    // keep ReadFile from throwing.
    for (const auto& [name, bytes] : set.untouched) {
        const std::string path = FindCaseless(installed, name);
        if (path.empty() || WorkFolder::ReadFile(path) != bytes)
            problems.push_back("the installation's " + name + ", which the update does not name, was changed");
    }
}
