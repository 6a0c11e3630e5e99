// The fault sweep: a complete update (the worked example: two disks, a
// packed file, a packed file split over both disks, a file that is not older
// than the new one and is replaced after the user's Yes) is run once for
// every platform call it makes, with that one call failing: the first, the
// second, ... CreateFileA, ReadFile, WriteFile, CloseHandle, SetFileTime,
// MoveFileExA, LZCopy, RegQueryValueExA and every other call the stand-in
// counts. Once on Windows NT and once on the 95 family.
//
// Each call of the clean run is given the outcome its failure must have,
// from where it is made (its site): most end the run with an error box that
// names the file, then the restart notice; some are answered without a box
// by design (a registry failure means not set up, a time that cannot be read
// means copied without a question, a confirmation dialog that cannot be
// filled in shows its own box and counts as No) and some results are not
// looked at. Every run must end (no crash, no hang) with the outcome of its
// site, each installed file byte for byte its old or its new version, and no
// temporary file of the safe replacement (zu*.TMP) left behind.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/Platform.h"
#include "engine/shell/UpdateRun.h"
#include "standin/control.h"
#include "standin/registry_control.h"
#include "standin/system_control.h"
#include "standin/ui_control.h"
#include "tests/support/SzddLiteral.h"
#include "tests/support/TestFolder.h"

namespace {

using standin::Call;
using standin::UiEvent;

// ---- The sample update -------------------------------------------------------

struct SampleFile {
    const char* installed;  // Windows path in the install directory
    std::string oldBytes;   // empty: not installed before
    std::string newBytes;
};

std::string Filler(const std::string& seed, std::size_t size)
{
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < size; ++i)
        bytes += seed + std::to_string(i) + ' ';
    bytes.resize(size);
    return bytes;
}

// Sizes so that reads and writes take more than one block: the LZ calls
// work in blocks of 64 KB, the joiner in blocks of 8 KB.
const std::string MainNew = Filler("main v2 ", 70000);
const std::string DataPart1 = Filler("data part one ", 9000);
const std::string DataPart2 = Filler("data part two ", 8500);

const std::vector<SampleFile>& SampleFiles()
{
    static const std::vector<SampleFile> files = {
        {"C:\\GAME\\README.TXT", "", "readme of version 2\r\n"},
        {"C:\\GAME\\MAIN.EXE", "main v1, newer than the medium's", MainNew},
        {"C:\\GAME\\DATA.PAK", "data v1", DataPart1 + DataPart2},
        {"C:\\GAME\\SOUND\\VOICE.DAT", "voice v1", "voice v2"},
    };
    return files;
}

// The worked example's medium in one folder (A:), disk 2 inserted when its
// prompt is answered; the application installed in C:\GAME.
class SampleUpdate {
public:
    explicit SampleUpdate(bool nt)
    {
        folder.Drive('A');
        folder.MakeDirectory("C:\\TEMP");
        folder.MakeDirectory("C:\\GAME\\SOUND");
        module = standin::LoadResourceScript(ZEMA_SOURCE_DIR "/engine/resources/Brevant.rc");
        standin::SetWindowsNT(nt);
        standin::SetTimeZoneBias(9 * 60);
        standin::SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\SampleApp",
                           "UninstallString", "C:\\WINDOWS\\UNINST.EXE -f*C:\\GAME\\DeIsL1.isu");
        standin::SetDword(HKEY_CURRENT_USER, "SOFTWARE\\ZEMA\\SampleApp", "SampleExpansion", 0);
        folder.Write("A:\\Corvell.fix", "; sample update\r\n"
                                        "APPNAME=Sample Title\r\n"
                                        "REGISTRY=SampleApp\r\n"
                                        "ZELVANREGISTRY=SampleExpansion\r\n"
                                        "MODE=NORMAL\r\n"
                                        "1:README.TXT\r\n"
                                        "1 : MAIN.EX_ > MAIN.EXE\r\n"
                                        "1+2:DATA.PA_>DATA.PAK\r\n"
                                        "2:SOUND\\VOICE.DAT\r\n");
        InsertDisk(1);
        const std::uint64_t medium = Ticks(1998, 3, 7, 9, 5, 2);
        Medium("README.TXT", SampleFiles()[0].newBytes, medium);
        Medium("MAIN.EX_", PackLiteral(MainNew, 'E'), Ticks(1998, 1, 1));
        Medium("DATA.PA1_", PackLiteral(DataPart1, 'K'), medium);
        Medium("DATA.PA2_", PackLiteral(DataPart2, 'K'), medium);
        Medium("SOUND\\VOICE.DAT", SampleFiles()[3].newBytes, medium);
        Installed(SampleFiles()[1], Ticks(1998, 6, 1));
        Installed(SampleFiles()[2], Ticks(1997, 1, 1));
        Installed(SampleFiles()[3], Ticks(1997, 1, 1));
    }

    void InsertDisk(int n) { folder.Write("A:\\disk" + std::to_string(n) + ".fix", ""); }
    // Inserts the disk that the prompt being answered asks for.
    void InsertPromptedDisk()
    {
        const auto& journal = standin::UiJournal();
        for (auto event = journal.rbegin(); event != journal.rend(); ++event)
            if (event->kind == UiEvent::Box) {
                InsertDisk(std::atoi(event->text.c_str()));
                return;
            }
    }

    // The engine started by the launcher from the temp directory.
    void Run()
    {
        char argument[] = "A:\\Brevant.bin";
        WinMain(module, nullptr, argument, SW_SHOWNORMAL);
    }

    TestFolder folder;
    HINSTANCE module = nullptr;

private:
    void Medium(const std::string& name, const std::string& bytes, std::uint64_t ticks)
    {
        folder.Write("A:\\" + name, bytes);
        folder.SetWriteTime("A:\\" + name, ticks);
    }
    void Installed(const SampleFile& file, std::uint64_t ticks)
    {
        folder.Write(file.installed, file.oldBytes);
        folder.SetWriteTime(file.installed, ticks);
    }
};

// ---- Answering whatever the run shows ---------------------------------------

// What waited for the user: a message box (its flags and text) or a dialog.
struct Wait {
    bool box = true;
    UINT flags = 0;
    int dialog = 0;
};

Wait WaitOf(const UiEvent& event)
{
    Wait wait;
    wait.box = event.kind == UiEvent::Box;
    wait.flags = event.flags;
    wait.dialog = event.dialog;
    return wait;
}

// The user's answer: Yes to the question and to the confirmation dialogs, OK
// to every other box; a disk prompt is answered by inserting the disk first.
// (No disk prompt is cancelled, so the question whether to stop never comes.)
standin::Answer AnswerTo(const Wait& wait, SampleUpdate& update)
{
    if (!wait.box)
        return standin::Click(wait.dialog, IDYES);
    if ((wait.flags & 0x0F) == MB_YESNO)
        return standin::Reply(IDYES);
    if ((wait.flags & 0x0F) == MB_OKCANCEL)
        return standin::Reply(IDOK, [&update] { update.InsertPromptedDisk(); });
    return standin::Reply(IDOK);
}

// The waits of a run in the order they were answered, and the one left
// unanswered when the script ran out or did not fit (pending).
std::vector<Wait> WaitsOf(const std::vector<UiEvent>& journal, bool& pendingDialog102)
{
    std::vector<Wait> waits;
    const UiEvent* last = nullptr;
    bool lastAnswered = false;
    for (const UiEvent& event : journal) {
        if (event.kind == UiEvent::Box) {
            last = &event;
            lastAnswered = event.result != 0;
            if (lastAnswered)
                waits.push_back(WaitOf(event));
        } else if (event.kind == UiEvent::DialogOpened) {
            last = &event;
            lastAnswered = false;
        } else if (event.kind == UiEvent::DialogAnswered) {
            waits.push_back(WaitOf(event));
            lastAnswered = true;
        }
    }
    pendingDialog102 = last != nullptr && !lastAnswered && last->kind == UiEvent::DialogOpened && last->dialog == 102;
    if (last != nullptr && !lastAnswered && !pendingDialog102)
        waits.push_back(WaitOf(*last));
    return waits;
}

// ---- One run ----------------------------------------------------------------

// A run that does not end within this time is a hang: the sweep stops with
// the call that was failing.
constexpr unsigned HangSeconds = 30;
char runningFault[160];

void OnHang(int)
{
    static const char prefix[] = "\nfault sweep: the run hangs with this call failing: ";
    (void)!::write(2, prefix, sizeof prefix - 1);
    (void)!::write(2, runningFault, std::strlen(runningFault));
    (void)!::write(2, "\n", 1);
    ::_exit(1);
}

struct RunResult {
    std::vector<Call> log;          // the clean run's calls
    std::vector<UiEvent> journal;
    std::string problem;            // a hang, an exception that left WinMain
    std::map<std::string, std::string> installed; // path: "old", "new", "absent" or "DAMAGED"
    std::string leftovers;          // temporary files of the safe replacement
    std::string tempFolder;         // what the temp directory holds, blank-separated
    std::string deletion;           // the restart-time deletion scheduled
    int attempts = 0;
};

std::string StateOf(const TestFolder& folder, const SampleFile& file)
{
    if (!folder.Exists(file.installed))
        return file.oldBytes.empty() ? "old" : "absent";
    const std::string bytes = folder.Read(file.installed);
    if (bytes == file.newBytes)
        return "new";
    if (!file.oldBytes.empty() && bytes == file.oldBytes)
        return "old";
    return "DAMAGED";
}

std::string TempNames(const TestFolder& folder, const std::string& directory)
{
    std::string names;
    std::string listing = folder.Listing(directory) + " ";
    for (std::size_t at = 0, blank; (blank = listing.find(' ', at)) != std::string::npos; at = blank + 1) {
        const std::string name = listing.substr(at, blank - at);
        if (name.size() > 4 && (name.compare(0, 2, "zu") == 0 || name.compare(0, 2, "ZU") == 0) &&
            name.compare(name.size() - 4, 4, ".TMP") == 0)
            names += directory + "\\" + name + " ";
    }
    return names;
}

// Runs the update with fault (none when function is empty). The answers
// are learnt: a run that shows something the script does not answer is
// started again from scratch with the answer added, the answers before it
// being those the same run needed (each run is deterministic).
RunResult RunOnce(bool nt, const standin::Fault& fault, std::vector<Wait> waits, bool log)
{
    RunResult result;
    std::snprintf(runningFault, sizeof runningFault, "%s #%d on %s",
                  fault.function.empty() ? "no call" : fault.function.c_str(), fault.nth,
                  nt ? "NT" : "the 95 family");
    for (;;) {
        ++result.attempts;
        SampleUpdate update(nt);
        standin::LogCalls(log);
        if (!fault.function.empty())
            standin::FailCall(fault);
        std::vector<standin::Answer> answers;
        for (const Wait& wait : waits)
            answers.push_back(AnswerTo(wait, update));
        // Guesses past the known waits: the usual end of a failed run.
        answers.push_back(standin::Reply(IDOK));
        answers.push_back(standin::Reply(IDOK));
        standin::Script(answers);
        std::string unanswered;
        ::alarm(HangSeconds);
        try {
            update.Run();
        } catch (const standin::Unanswered& error) {
            unanswered = error.what();
        } catch (const std::exception& error) {
            result.problem = std::string("an exception left WinMain: ") + error.what();
        } catch (...) {
            result.problem = "an exception of unknown type left WinMain";
        }
        ::alarm(0);
        result.journal = standin::UiJournal();
        if (!unanswered.empty()) {
            bool pendingDialog102 = false;
            std::vector<Wait> learnt = WaitsOf(result.journal, pendingDialog102);
            if (pendingDialog102) {
                result.problem = "HANG: the progress dialog stays open with nothing to close it";
            } else if (learnt.size() > 40 || result.attempts > 40) {
                result.problem = "HANG: the run asks without end (" + unanswered + ")";
            } else {
                waits = learnt;
                continue;
            }
        }
        if (standin::OpenHandles() != 0)
            result.problem += " " + std::to_string(standin::OpenHandles()) + " handles left open";
        result.log = standin::CallLog();
        for (const SampleFile& file : SampleFiles())
            result.installed[file.installed] = StateOf(update.folder, file);
        result.leftovers = TempNames(update.folder, "C:\\GAME") + TempNames(update.folder, "C:\\GAME\\SOUND") +
                           TempNames(update.folder, "C:\\TEMP");
        result.tempFolder = update.folder.Listing("C:\\TEMP");
        for (const auto& pending : standin::PendingRenames())
            result.deletion += "NT " + pending.existing + ";";
        for (const auto& write : standin::ProfileLines())
            result.deletion += "[" + write.section + "] " + write.key + "=" + write.value + ";";
        return result;
    }
}

// ---- What a run showed ---------------------------------------------------------

enum class Kind {
    NoRun,        // nothing shown but (perhaps) the progress dialog: the run never starts
    NoStart,      // the question could not be asked: taken as No
    NotSetUp,     // the application counts as not set up
    Error,        // an error box, then the restart notice
    Done,         // every file updated, the completion report
    DoneKept,     // completed; the confirmation failed and counts as No: MAIN.EXE kept
    DoneKeptBox,  // completed; the confirmation dialog showed its own error box: MAIN.EXE kept
    NoQuestion,   // completed; MAIN.EXE replaced without the confirmation (its time unread)
    ExtraPrompt,  // completed, after one more disk prompt
    Broken,       // none of the above
};

const char* NameOf(Kind kind)
{
    switch (kind) {
    case Kind::NoRun: return "ends without a box";
    case Kind::NoStart: return "question fails: taken as No";
    case Kind::NotSetUp: return "not set up";
    case Kind::Error: return "error box, restart notice";
    case Kind::Done: return "completed";
    case Kind::DoneKept: return "completed, dialog fails: No";
    case Kind::DoneKeptBox: return "completed, dialog's own error box: No";
    case Kind::NoQuestion: return "completed, copied without question";
    case Kind::ExtraPrompt: return "completed after one more disk prompt";
    case Kind::Broken: return "BROKEN";
    }
    return "?";
}

const char* const DoneText = u8"「Sample Title」의 업데이트를 완료했습니다.";
const char* const NotSetUpText = u8"「Sample Title」이 세트업되어 있지 않습니다.";
const char* const RestartText = u8"ZEMA 업데이트 템포러리 파일을 삭제하시려면 \n시스템을 재시작하십시오.";

struct Observed {
    Kind kind = Kind::Broken;
    std::string errorText; // the error box's (or the dialog's own box's) text, UTF-8
    int prompts = 0;
    bool report = false;        // the completion report
    bool restartNotice = false;
};

Observed Observe(const RunResult& run)
{
    Observed seen;
    bool title = false, asked = false, done = false, notSetUp = false, opened103 = false;
    int errors = 0, dialogBoxes = 0;
    for (const UiEvent& event : run.journal) {
        if (event.kind == UiEvent::DialogOpened)
            opened103 = opened103 || event.dialog == 103;
        if (event.kind == UiEvent::SetText && event.dialog == 102 && event.control == 1002)
            title = true;
        if (event.kind != UiEvent::Box)
            continue;
        const std::string text = standin::Utf8(event.text);
        if (event.owner == 103 || event.owner == 104) {
            ++dialogBoxes;
            seen.errorText = text;
        } else if ((event.flags & 0x0F) == MB_YESNO) {
            asked = true;
        } else if ((event.flags & 0x0F) == MB_OKCANCEL) {
            ++seen.prompts;
        } else if (text == DoneText) {
            done = seen.report = true;
        } else if (text == NotSetUpText) {
            notSetUp = true;
        } else if (text == RestartText) {
            seen.restartNotice = true;
        } else if (event.flags == (MB_OK | MB_ICONERROR)) {
            ++errors;
            seen.errorText = text;
        }
    }
    const std::map<std::string, std::string>& files = run.installed;
    const bool allNew = files.at("C:\\GAME\\README.TXT") == "new" && files.at("C:\\GAME\\MAIN.EXE") == "new" &&
                        files.at("C:\\GAME\\DATA.PAK") == "new" && files.at("C:\\GAME\\SOUND\\VOICE.DAT") == "new";
    const bool mainKept = files.at("C:\\GAME\\README.TXT") == "new" && files.at("C:\\GAME\\MAIN.EXE") == "old" &&
                          files.at("C:\\GAME\\DATA.PAK") == "new" && files.at("C:\\GAME\\SOUND\\VOICE.DAT") == "new";
    bool allOld = true;
    for (const auto& [path, state] : files)
        allOld = allOld && state == "old";
    bool anyDamaged = false;
    for (const auto& [path, state] : files)
        anyDamaged = anyDamaged || state == "DAMAGED";

    if (!run.problem.empty() || anyDamaged || !run.leftovers.empty())
        seen.kind = Kind::Broken;
    else if (errors == 1 && dialogBoxes == 0 && !done && !notSetUp)
        seen.kind = Kind::Error;
    else if (errors > 0)
        seen.kind = Kind::Broken;
    else if (notSetUp)
        seen.kind = allOld && !asked && !seen.restartNotice ? Kind::NotSetUp : Kind::Broken;
    else if (!asked && !done && !seen.restartNotice && allOld)
        seen.kind = title ? Kind::NoStart : Kind::NoRun;
    else if (allNew && seen.prompts == 2)
        seen.kind = Kind::ExtraPrompt;
    else if (allNew && seen.prompts == 1)
        seen.kind = opened103 ? Kind::Done : Kind::NoQuestion;
    else if (mainKept && seen.prompts == 1)
        seen.kind = dialogBoxes == 1 ? Kind::DoneKeptBox : (dialogBoxes == 0 ? Kind::DoneKept : Kind::Broken);
    return seen;
}

// ---- What each call's failure must give -------------------------------------

struct Prescribed {
    Kind kind = Kind::Broken;
    std::string names;     // a text the error box must hold (a path), or empty
    bool scheduled = true; // the engine's temp copy is scheduled for deletion
    bool report = true;    // the completion report is shown (when the run completes)
    bool notice = true;    // the restart notice is shown (when the run gets there)
    std::string site;      // where the call is made, for the report
};

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// Gives every call of the clean run its site and the outcome its failure
// must have. The sites follow the engine's road: the progress dialog, the
// info file, the temp directory, the registry, the question, then per entry
// the disk, the comparison of times, the confirmation dialog and the copy
// (or, for the split file, each part's disk and copy, the comparison and the
// join), then the report, the self-deletion and the restart notice.
std::vector<Prescribed> PrescribeAll(const std::vector<Call>& log)
{
    struct Entry {
        std::string source;    // on the medium
        std::string installed; // the installed file
        bool installedBefore;
        bool asks;             // the clean run asks before replacing it
        std::vector<std::string> partSources, partTemps;
    };
    const std::vector<Entry> entries = {
        {"A:\\README.TXT", "C:\\GAME\\README.TXT", false, false, {}, {}},
        {"A:\\MAIN.EX_", "C:\\GAME\\MAIN.EXE", true, true, {}, {}},
        {"A:\\DATA.PA_", "C:\\GAME\\DATA.PAK", true, false, {"A:\\DATA.PA1_", "A:\\DATA.PA2_"},
         {"C:\\TEMP\\DATA.PA1", "C:\\TEMP\\DATA.PA2"}},
        {"A:\\SOUND\\VOICE.DAT", "C:\\GAME\\SOUND\\VOICE.DAT", true, false, {}, {}},
    };
    std::vector<Prescribed> out(log.size());
    enum Op { Start, Disk, Compare, Dialog, Copy, Join, SelfDelete, Notice } op = Start;
    int entry = -1;
    std::size_t part = 0; // parts fetched of a split entry
    int dialogTexts = 0;
    std::string source, destination; // of the copy or join under way
    bool destinationExisted = false;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const std::string& fn = log[i].function;
        const std::string& path = log[i].path;
        const std::string previous = i > 0 ? log[i - 1].function : "";
        const std::string next = i + 1 < log.size() ? log[i + 1].function : "";
        const bool afterReservation = i > 1 && previous == "CreateFileA" && log[i - 2].function == "GetTempFileNameA";
        Prescribed& p = out[i];
        auto set = [&p](Kind kind, const std::string& site, const std::string& names = "") {
            p.kind = kind;
            p.site = site;
            p.names = names;
        };

        if (op == Start) {
            if (fn == "DialogBoxParamA")
                set(Kind::NoRun, "the progress dialog");
            else if (fn == "PostMessageA")
                set(Kind::NoRun, "posting the start of the run");
            else if (path == "A:\\Corvell.fix")
                set(Kind::Error, "the info file", path);
            else if (fn == "SetDlgItemTextA")
                set(Kind::Done, "the title (not looked at)");
            else if (fn == "GetTempPathA")
                set(Kind::Error, "the temp directory", u8"템포러리 디렉토리를 찾을 수 없습니다.");
            else if (StartsWith(path, "HKEY_CURRENT_USER"))
                set(Kind::Done, "the expansion value (harmless when unreadable)");
            else if (StartsWith(path, "HKEY_LOCAL_MACHINE"))
                set(Kind::NotSetUp, "the uninstall entry");
            else if (fn == "GetFileAttributesA")
                set(Kind::NotSetUp, "the install directory test");
            else if (fn == "MessageBoxA") {
                set(Kind::NoStart, "the question");
                op = Disk;
            }
            continue;
        }
        if (fn == "UpdateWindow") {
            set(Kind::Done, "the repaint (not looked at)");
            continue;
        }

        // A disk test starts the next entry, unless parts of a split entry
        // are still to come or it repeats the test after a prompt.
        if (fn == "GetFileAttributesA" && StartsWith(path, "A:\\disk")) {
            const bool moreParts = entry >= 0 && part < entries[entry].partSources.size();
            if (entry < 0 || (op != Disk && !moreParts)) {
                ++entry;
                part = 0;
            }
            op = Disk;
            set(next == "MessageBoxA" ? Kind::Done : Kind::ExtraPrompt, "the disk marker test (fails as absent)");
            continue;
        }
        if (fn == "MessageBoxA" && op == Disk) {
            set(Kind::Done, "the disk prompt (a failed box is taken as OK)");
            continue;
        }
        if (fn == "MessageBoxA" && op != Dialog && op != SelfDelete && op != Notice) {
            set(Kind::Done, "the completion report (not looked at)");
            p.report = false;
            op = SelfDelete;
            continue;
        }
        if (op == SelfDelete) {
            if (fn == "MessageBoxA") {
                set(Kind::Done, "the restart notice (not looked at)");
                p.notice = false;
                op = Notice;
            } else if (fn == "GetVersionExA") {
                set(Kind::Done, "self-deletion: the system (fails as the 95 family)");
            } else {
                set(Kind::Done, "self-deletion (not reported)");
                p.scheduled = false;
            }
            continue;
        }

        const Entry& e = entries[entry];
        if (op == Disk) {
            if (part < e.partSources.size()) {
                op = Copy;
                source = e.partSources[part];
                destination = e.partTemps[part];
                destinationExisted = false;
                ++part;
            } else {
                op = Compare;
            }
        }
        // The split entry's comparison starts once every part is fetched.
        if (op == Copy && !e.partTemps.empty() && part == e.partTemps.size() && path == e.partTemps[0])
            op = Compare;
        if (op == Compare) {
            // A copy begins by asking whether the install name is a folder,
            // a join by the same question in the joiner's constructor.
            const bool begins = fn == "DialogBoxParamA" || (fn == "GetFileAttributesA" && path == e.installed);
            if (!begins) {
                set(e.asks ? Kind::NoQuestion : Kind::Done, "comparing the times (unreadable: no question)");
                continue;
            }
            source = e.source;
            destination = e.installed;
            destinationExisted = e.installedBefore;
            if (fn == "DialogBoxParamA") {
                op = Dialog;
                dialogTexts = 0;
            } else {
                op = e.partTemps.empty() ? Copy : Join;
            }
        }

        if (op == Dialog) {
            if (fn == "DialogBoxParamA")
                set(Kind::DoneKept, "the confirmation dialog (fails: No)");
            else if (fn == "SetDlgItemTextA" || fn == "FileTimeToLocalFileTime" || fn == "FileTimeToSystemTime")
                set(Kind::Done, "filling in the dialog (not looked at)");
            else if (fn == "LZSeek" || fn == "LZClose" || (fn == "CloseHandle" && previous == "LZClose"))
                set(Kind::Done, "measuring the size (shown as it comes)");
            else
                set(Kind::DoneKeptBox, "reading the files for the dialog", path);
            if (fn == "SetDlgItemTextA" && ++dialogTexts == 3)
                op = Copy;
            continue;
        }

        // The safe replacement, in a copy and in a join alike.
        const std::string what = op == Join ? "join: " : "copy: ";
        if (fn == "SetFileAttributesA")
            set(Kind::Done, what + "clearing attributes (not looked at)");
        else if (fn == "GetVersionExA")
            set(Kind::Done, what + "the system (fails as the 95 family)");
        else if (fn == "CloseHandle" && afterReservation)
            set(Kind::Done, what + "reserving a temporary name (a close inside the platform)");
        else if (fn == "GetFileAttributesA" && previous == "GetVersionExA")
            set(destinationExisted ? Kind::Error : Kind::Done, what + "does the installed file exist (95 family)",
                destination);
        else if (fn == "GetFileAttributesA")
            set(Kind::Done, what + "is the install name a folder, its attributes (fail as none)");
        else if (fn == "DeleteFileA" && next != "MoveFileA" && !StartsWith(path, "C:\\TEMP\\DATA"))
            set(Kind::Done, what + "deleting the old file moved aside");
        else if (op == Copy && (fn == "LZClose" || (fn == "CloseHandle" && previous == "LZClose")))
            set(Kind::Done, what + "closing an LZ handle (not looked at)");
        else if (op == Join && StartsWith(path, "C:\\TEMP\\") && (fn == "CloseHandle" || fn == "DeleteFileA"))
            set(Kind::Done, what + "closing and deleting an appended part (not looked at)");
        else if (path == destination && (fn == "CreateFileA" || fn == "SetFileTime" || fn == "CloseHandle"))
            // Once the new file is in place its times are stamped again, only
            // to mend the creation time a rename may bring back: the file is
            // complete with its times already, so a failure there is no
            // failure of the entry (it used to end the run for a copy).
            set(Kind::Done, what + "stamping the file in place (not looked at)");
        else if (op == Join && StartsWith(path, "C:\\TEMP\\") && fn != "GetFileTime")
            set(Kind::Error, what + "a part", path);
        else
            set(Kind::Error, what.substr(0, what.size() - 2), StartsWith(path, "A:\\") ? source : destination);
    }
    return out;
}

// ---- The sweep ------------------------------------------------------------------

struct Tally {
    int runs = 0;
    int engineRuns = 0;                           // with those that learnt the answers
    std::map<std::string, int> byPlatform;        // platform: calls swept
    std::map<std::string, int> byKind;            // outcome: runs
    std::map<std::string, std::map<std::string, int>> byFunction; // function: outcome: runs
    std::map<std::string, std::map<std::string, int>> bySite;     // call site: its outcome: runs
    std::vector<std::string> failures;
};

void Sweep(bool nt, Tally& tally)
{
    const RunResult clean = RunOnce(nt, standin::Fault(), {}, true);
    ASSERT_EQ(clean.problem, "");
    const Observed cleanSeen = Observe(clean);
    ASSERT_EQ(NameOf(cleanSeen.kind), std::string(NameOf(Kind::Done)));
    bool pending = false;
    const std::vector<Wait> cleanWaits = WaitsOf(clean.journal, pending);
    const std::vector<Prescribed> prescribed = PrescribeAll(clean.log);
    const char* platform = nt ? "NT" : "95";

    std::map<std::string, int> seenOf;
    for (std::size_t i = 0; i < clean.log.size(); ++i) {
        const Call& call = clean.log[i];
        standin::Fault fault;
        fault.function = call.function;
        fault.nth = ++seenOf[call.function];
        const RunResult run = RunOnce(nt, fault, cleanWaits, false);
        const Observed seen = Observe(run);
        const Prescribed& want = prescribed[i];
        ++tally.runs;
        tally.engineRuns += run.attempts;
        ++tally.byPlatform[nt ? "Windows NT" : "the 95 family"];
        ++tally.byKind[NameOf(seen.kind)];
        ++tally.byFunction[call.function][NameOf(seen.kind)];
        ++tally.bySite[want.site][NameOf(want.kind)];

        std::string wrong;
        if (seen.kind != want.kind)
            wrong = std::string("shows '") + NameOf(seen.kind) + "', prescribed '" + NameOf(want.kind) + "'";
        else if ((want.kind == Kind::Error || want.kind == Kind::DoneKeptBox) &&
                 seen.errorText.find(want.names) == std::string::npos)
            wrong = "the box does not name " + want.names;
        else if (seen.errorText.find(".TMP") != std::string::npos)
            wrong = "the box names a temporary file";
        const bool ranToEnd = want.kind != Kind::NoRun && want.kind != Kind::NoStart && want.kind != Kind::NotSetUp;
        const std::string scheduled = nt ? "NT C:\\TEMP\\Brevant.bin;" : "[rename] NUL=C:\\TEMP\\Brevant.bin;";
        if (wrong.empty() && ranToEnd && want.scheduled && run.deletion != scheduled &&
            run.deletion != "[rename] NUL=C:\\TEMP\\Brevant.bin;")
            wrong = "the deletion scheduled is '" + run.deletion + "'";
        if (wrong.empty() && ranToEnd && seen.restartNotice != want.notice)
            wrong = want.notice ? "no restart notice" : "a restart notice from a box that failed";
        if (wrong.empty() && ranToEnd && want.kind != Kind::Error && seen.report != want.report)
            wrong = want.report ? "no completion report" : "a completion report from a box that failed";
        if (wrong.empty()) {
            // The temp directory holds parts of the split file at most.
            std::string listing = run.tempFolder + " ";
            for (std::size_t at = 0, blank; (blank = listing.find(' ', at)) != std::string::npos; at = blank + 1) {
                const std::string name = listing.substr(at, blank - at);
                if (!name.empty() && name != "DATA.PA1" && name != "DATA.PA2")
                    wrong = "the temp directory holds " + name;
            }
        }
        if (wrong.empty() && !ranToEnd && !run.deletion.empty())
            wrong = "a deletion is scheduled: " + run.deletion;
        if (!wrong.empty() || !run.problem.empty() || !run.leftovers.empty()) {
            std::string files;
            for (const auto& [path, state] : run.installed)
                files += path + "=" + state + " ";
            tally.failures.push_back(std::string(platform) + " " + call.function + " #" + std::to_string(fault.nth) +
                                     " (" + call.path + ", " + want.site + "): " + wrong + " " + run.problem +
                                     (run.leftovers.empty() ? "" : " temporary files left: " + run.leftovers) +
                                     " [" + seen.errorText + "] " + files);
        }
    }
}

TEST(FaultSweep, EveryCallOfTheSampleUpdateFailsOnce)
{
    std::signal(SIGALRM, OnHang);
    Tally tally;
    Sweep(true, tally);
    Sweep(false, tally);

    std::printf("\nFault sweep: %d runs, each with one platform call failing", tally.runs);
    for (const auto& [platform, runs] : tally.byPlatform)
        std::printf("; %d on %s", runs, platform.c_str());
    std::printf("\n(%d runs of the engine in all, with those that learnt what to answer)\n", tally.engineRuns);
    std::printf("\n  %-42s %5s\n", "outcome", "runs");
    for (const auto& [kind, runs] : tally.byKind)
        std::printf("  %-42s %5d\n", kind.c_str(), runs);
    std::printf("\n  %-26s %s\n", "failing call", "outcomes (runs)");
    for (const auto& [function, kinds] : tally.byFunction) {
        std::string line;
        for (const auto& [kind, runs] : kinds)
            line += (line.empty() ? "" : "; ") + kind + " " + std::to_string(runs);
        std::printf("  %-26s %s\n", function.c_str(), line.c_str());
    }
    std::printf("\n  %-58s %s\n", "call site", "prescribed outcome (runs)");
    for (const auto& [site, kinds] : tally.bySite) {
        std::string line;
        for (const auto& [kind, runs] : kinds)
            line += (line.empty() ? "" : "; ") + kind + " " + std::to_string(runs);
        std::printf("  %-58s %s\n", site.c_str(), line.c_str());
    }
    std::printf("\n  runs not as prescribed: %zu\n\n", tally.failures.size());
    for (const std::string& failure : tally.failures)
        ADD_FAILURE() << failure;
}

} // namespace
