/*
 * Runs the real engine against a built set inside a simulated system and reports each difference
 * from what the set promises. Run lays out the installation as it was before the update, works out
 * from the set and the medium's file times which questions the engine will ask, and scripts the
 * answers in that order. It then calls WinMain and checks the boxes shown, the installed files
 * with their times, and what was left behind. An empty result means that the trial passed.
 */
#include "tests/random/EngineTrial.h"

#include <algorithm>
#include <ctime>
#include <set>
#include <filesystem>
#include <sys/stat.h>

#include "common/Platform.h"
#include "engine/shell/UpdateRun.h"
#include "standin/control.h"
#include "standin/registry_control.h"
#include "standin/system_control.h"
#include "standin/ui_control.h"
#include "tests/random/MediumNames.h"
#include "tests/random/NameMaker.h"
#include "tests/support/TestFolder.h"

namespace {

// 1970-01-01 in FILETIME ticks, which are 100 nanoseconds long and start at 1601.
constexpr std::uint64_t EpochTicks = 116444736000000000ull;

// One second is 10,000,000 ticks, so 1 gives 116444736010000000.
std::uint64_t TicksOf(std::int64_t seconds) { return static_cast<std::uint64_t>(seconds * 10000000 + static_cast<std::int64_t>(EpochTicks)); }

// The last-write time of a host file, as FILETIME ticks; 0 when it is missing.
std::uint64_t HostTicks(const std::string& path)
{
    // The nanoseconds are divided by 100, so the time is kept to the tick and can be compared for
    // equality later.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 10000000ull + static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 100 +
           EpochTicks;
}

std::string Shown(std::uint64_t ticks)
{
    const time_t seconds = static_cast<time_t>((ticks - EpochTicks) / 10000000ull);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&seconds));
    return text;
}

// The engine's temporary files: zu....TMP.
bool TemporaryName(const std::string& name)
{
    // More than six characters means at least one between "zu" and ".TMP". The prefix is matched
    // in either case, the extension in upper case only.
    return name.size() > 6 && (name[0] == 'z' || name[0] == 'Z') && (name[1] == 'u' || name[1] == 'U') &&
           name.compare(name.size() - 4, 4, ".TMP") == 0;
}

// Lists the boxes and dialogs in the order shown, to be added to a problem so that a run that went
// astray can be followed.
std::string Journal()
{
    std::string shown;
    for (const standin::UiEvent& event : standin::UiJournal()) {
        if (event.kind == standin::UiEvent::Box)
            shown += "\n    box " + std::to_string(event.flags) + " \"" + standin::Utf8(event.text) + "\" = " + std::to_string(event.result);
        else if (event.kind == standin::UiEvent::DialogOpened)
            shown += "\n    dialog " + std::to_string(event.dialog);
    }
    return shown;
}

} // namespace

std::vector<std::string> EngineTrial::Run()
{
    std::vector<std::string> problems;
    TestFolder folder; // a fresh stand-in, drive C:
    // Two seeds out of three run as Windows NT; those divisible by 3, such as 0 and 3, do not.
    standin::SetWindowsNT(set.seed % 3 != 0);
    standin::SetTimeZoneBias(9 * 60);
    folder.MakeDirectory("C:\\TEMP");
    const std::string install = standin::Cp949(set.installDir);
    folder.MakeDirectory(install);
    for (const std::string& sub : set.installFolders)
        folder.MakeDirectory(install + "\\" + standin::Cp949(sub));
    for (const auto& [name, bytes] : set.untouched) {
        folder.Write(install + "\\" + standin::Cp949(name), bytes);
        folder.SetWriteTime(install + "\\" + standin::Cp949(name), TicksOf(400000000));
    }
    const std::string registry = standin::Cp949(set.registry);
    standin::SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + registry, "UninstallString",
                       "C:\\WINDOWS\\UNINST.EXE -f*" + install + "\\DeIsL1.isu");
    // A negative value stands for none: the registry value is then not created at all.
    if (set.expansionValue >= 0)
        standin::SetDword(HKEY_CURRENT_USER, "SOFTWARE\\ZEMA\\" + registry, standin::Cp949(set.zelvan),
                          static_cast<DWORD>(set.expansionValue));

    // From here on entry i of the info file is paired with file i of the set, so unequal counts
    // would make the loops below read past an end.
    if (built.entries.size() != set.files.size()) {
        problems.push_back("the info file has " + std::to_string(built.entries.size()) + " entries for the manifest's " +
                           std::to_string(set.files.size()) + " files");
        return problems;
    }
    // DiskFolder does not check its index, so every disk number is checked before the first use.
    for (const BuiltSet::Entry& entry : built.entries)
        for (int disk : entry.disks)
            if (disk < 1 || disk > built.DiskCount()) {
                problems.push_back("the info file names disk " + std::to_string(disk) + " of a set of " + std::to_string(built.DiskCount()));
                return problems;
            }
    // What the engine reads off the medium for each file: its time (a
    // split file's first part's).
    std::vector<std::uint64_t> mediumTicks;
    for (const BuiltSet::Entry& entry : built.entries) {
        // A file on several disks lies there in parts under names of their own, so the first part
        // is looked up instead of the source name.
        const std::string first = entry.disks.size() > 1 ? MediumNames::Part(entry.source, 1) : entry.source;
        std::string host = built.DiskFolder(entry.disks[0]) + "/" + first;
        for (char& c : host)
            if (c == '\\')
                c = '/';
        mediumTicks.push_back(HostTicks(host));
    }

    // The installation before the update, and the answers the run needs.
    std::vector<standin::Answer> answers{standin::Reply(IDYES)};
    // Disk 1 is mapped before the engine starts, so it needs no request. The walk below follows
    // the disk in the drive: files on disks {1}, {1, 2} and {2} need one change, to disk 2.
    int inserted = 1;
    for (std::size_t i = 0; i < set.files.size(); ++i) {
        const NewFile& file = set.files[i];
        const BuiltSet::Entry& entry = built.entries[i];
        std::uint64_t installedTicks = 0;
        if (file.before != NewFile::Before::Missing) {
            // The installed file may bear another name than the set gives it, as long as
            // installedAs is filled in.
            const std::string path = install + "\\" + standin::Cp949(file.installedAs.empty() ? file.installName : file.installedAs);
            // Same takes the medium's time exactly, which makes the comparison below an equality.
            installedTicks = file.before == NewFile::Before::Same ? mediumTicks[i] : TicksOf(file.oldTime);
            folder.Write(path, file.oldBytes);
            // Set after the write, which would otherwise leave the file with the time of writing.
            folder.SetWriteTime(path, installedTicks);
        }
        for (int disk : entry.disks) {
            if (set.oneDir || disk == inserted)
                continue;
            const std::string next = built.DiskFolder(disk);
            // The disk is changed while the engine waits in the box. The path is captured by value
            // because the answer runs inside WinMain, long after this loop's variable is gone.
            answers.push_back(standin::Reply(IDOK, [next] { standin::MapDrive('A', next); }));
            inserted = disk;
        }
        // An installed file as new as the medium's, or newer, brings a question, answered with yes
        // so that the file is replaced all the same. It is queued behind the disk changes of the
        // same file, and split files use a dialog of their own. An older file brings none.
        if (file.before != NewFile::Before::Missing && installedTicks >= mediumTicks[i])
            answers.push_back(standin::Click(entry.disks.size() > 1 ? 104 : 103, IDYES));
    }
    answers.push_back(standin::Reply(IDOK)); // the update is complete
    answers.push_back(standin::Reply(IDOK)); // restart to delete the temp files
    standin::MapDrive('A', built.DiskFolder(1));
    standin::Script(answers);

    const HINSTANCE module = standin::LoadResourceScript(ZEMA_SOURCE_DIR "/engine/resources/Brevant.rc");
    // An array and not a literal, as WinMain takes a pointer to writable characters.
    char argument[] = "A:\\Brevant.bin";
    try {
        WinMain(module, nullptr, argument, SW_SHOWNORMAL);
    } catch (const standin::Unanswered& error) {
        // The engine was stopped in the middle, so the checks below would only report consequences
        // of this one problem.
        problems.push_back(std::string("the engine showed what the set's walk did not expect: ") + error.what() + "; shown:" + Journal());
        return problems;
    }
    // Answers left over mean that the engine asked less than the walk foresaw, for instance that
    // it skipped a question about a newer file.
    if (standin::UnusedAnswers() != 0)
        problems.push_back(std::to_string(standin::UnusedAnswers()) + " answers left over; shown:" + Journal());
    if (standin::OpenHandles() != 0)
        problems.push_back(std::to_string(standin::OpenHandles()) + " files left open");
    const std::string done = u8"「" + set.appName + u8"」의 업데이트를 완료했습니다.";
    bool completed = false;
    for (const standin::UiEvent& event : standin::UiJournal()) {
        if (event.kind != standin::UiEvent::Box)
            continue;
        // The mask keeps only the icon bits, so the box is recognised whatever buttons it has.
        if ((event.flags & 0xF0) == MB_ICONERROR)
            problems.push_back("an error box: " + standin::Utf8(event.text));
        completed = completed || standin::Utf8(event.text) == done;
    }
    if (!completed)
        problems.push_back("no report of completion (\"" + done + "\"); shown:" + Journal());

    // The files are looked up under installName, even where the old one was installed under
    // another name.
    for (std::size_t i = 0; i < set.files.size(); ++i) {
        const NewFile& file = set.files[i];
        const std::string path = install + "\\" + standin::Cp949(file.installName);
        if (!folder.Exists(path)) {
            problems.push_back(file.installName + " was not installed");
            continue;
        }
        if (folder.Read(path) != file.bytes)
            problems.push_back(file.installName + " holds other bytes than the new file's (" + std::to_string(folder.Read(path).size()) +
                               " bytes, not " + std::to_string(file.bytes.size()) + ")");
        const std::uint64_t ticks = folder.WriteTime(path);
        // Compared to the tick: the engine must hand on the medium's time unchanged.
        if (ticks != mediumTicks[i])
            problems.push_back(file.installName + " is dated " + Shown(ticks) + ", not the medium's " + Shown(mediumTicks[i]));
    }
    for (const auto& [name, bytes] : set.untouched)
        if (!folder.Exists(install + "\\" + standin::Cp949(name)) || folder.Read(install + "\\" + standin::Cp949(name)) != bytes)
            problems.push_back("the installation's " + name + ", which the update does not name, was changed");
    // Nothing else: the engine makes no file that the set does not name.
    std::set<std::string> named;
    // Both sides are compared in upper case, as file names on Windows do not differ by case.
    for (const NewFile& file : set.files)
        named.insert(NameMaker::Upper(standin::Cp949(file.installName)));
    for (const auto& [name, bytes] : set.untouched)
        named.insert(NameMaker::Upper(standin::Cp949(name)));
    const std::string installHost = standin::HostPath(install);
    for (auto& entry : std::filesystem::recursive_directory_iterator(installHost)) {
        std::string name = std::filesystem::relative(entry.path(), installHost).string();
        std::replace(name.begin(), name.end(), '/', '\\');
        // Temporary files are passed over here because the last loop reports them with a message
        // of their own.
        if (entry.is_regular_file() && !TemporaryName(entry.path().filename().string()) && named.count(NameMaker::Upper(name)) == 0)
            problems.push_back("the installation holds " + standin::Utf8(name) + ", which the set does not name");
    }
    const std::string temp = folder.Listing("C:\\TEMP");
    if (!temp.empty())
        problems.push_back("left in the temp folder: " + standin::Utf8(temp));
    for (auto& entry : std::filesystem::recursive_directory_iterator(standin::HostPath(install))) {
        if (TemporaryName(entry.path().filename().string()))
            problems.push_back("a temporary file left in the install folder: " + standin::Utf8(entry.path().string()));
    }
    return problems;
}
