#include "tests/scenario/SampleUpdate.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "engine/shell/UpdateRun.h"
#include "standin/registry_control.h"
#include "standin/system_control.h"
#include "tests/support/SzddLiteral.h"

using standin::UiEvent;

namespace {

// The running number makes each repeat of the seed differ, so a block that is lost, doubled or
// swapped changes the bytes. "main v2 " gives "main v2 0 main v2 1 " and so on; the last repeat is
// cut to reach the exact size.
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
// 9000 bytes are one joiner block of 8192 and 808 more, and the 8500 of the second part are one
// block and 308 more, so both parts end in a partly filled block.
const std::string DataPart1 = Filler("data part one ", 9000);
const std::string DataPart2 = Filler("data part two ", 8500);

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
    // The low four bits of the flags hold the button set and the icon lies above them: 0x34 & 0x0F
    // is 4, MB_YESNO.
    if ((wait.flags & 0x0F) == MB_YESNO)
        return standin::Reply(IDYES);
    // The callback holds a reference to update, so the scripted answer is valid for that one
    // attempt and must be built anew for the next.
    if ((wait.flags & 0x0F) == MB_OKCANCEL)
        return standin::Reply(IDOK, [&update] { update.InsertPromptedDisk(); });
    return standin::Reply(IDOK);
}

// A run that does not end within this time is a hang: the test program
// stops, naming what the run was doing.
constexpr unsigned HangSeconds = 30;
// Filled before the alarm is set, so that the signal handler has its text ready and need not
// format or allocate. A longer description is cut to 159 characters.
char runningWhat[160];

void OnHang(int)
{
    // A signal may arrive in the middle of an allocation or a stdio call, so this handler keeps to
    // write, strlen and _exit. _exit also skips destructors and exit handlers, which could block
    // on whatever the run was holding.
    static const char prefix[] = "\nthe sample update hangs with ";
    (void)!::write(2, prefix, sizeof prefix - 1);
    (void)!::write(2, runningWhat, std::strlen(runningWhat));
    (void)!::write(2, "\n", 1);
    ::_exit(1);
}

// A missing file counts as "old" if there was none before the update, as with README.TXT, and as
// "absent" if the update lost it. A file that is there but matches neither version byte for byte
// is "DAMAGED", which includes one that is cut short.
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
    // The blank added here ends the last name, so the loop needs no special case for it. An empty
    // listing yields one empty name, which the length test drops before size() - 4 could wrap
    // around.
    std::string listing = folder.Listing(directory) + " ";
    for (std::size_t at = 0, blank; (blank = listing.find(' ', at)) != std::string::npos; at = blank + 1) {
        const std::string name = listing.substr(at, blank - at);
        if (name.size() > 4 && (name.compare(0, 2, "zu") == 0 || name.compare(0, 2, "ZU") == 0) &&
            name.compare(name.size() - 4, 4, ".TMP") == 0)
            names += directory + "\\" + name + " ";
    }
    return names;
}

// Calls a run's start and stop hooks around the engine's run, also when an
// exception leaves it (before any handler of the test runs).
class Bracket {
public:
    explicit Bracket(const RunHooks& hooks) : hooks(hooks)
    {
        // If start throws, the object was never constructed and stop is not called. RunSample
        // creates the Bracket inside its try block, so such an exception is still reported as a
        // problem of the run.
        if (hooks.start)
            hooks.start();
    }
    ~Bracket()
    {
        // Destructors are noexcept by default: a stop hook that throws ends the test program.
        if (hooks.stop)
            hooks.stop();
    }
    Bracket(const Bracket&) = delete;
    Bracket& operator=(const Bracket&) = delete;

private:
    const RunHooks& hooks;
};

// Observe compares these with whole box texts, so they must equal the engine's wording with
// APPNAME filled in. A "not set up" box whose text no longer matched would be judged by its flags
// and could count as a plain error.
const char* const DoneText = u8"「Sample Title」의 업데이트를 완료했습니다.";
const char* const NotSetUpText = u8"「Sample Title」이 세트업되어 있지 않습니다.";
const char* const RestartText = u8"ZEMA 업데이트 템포러리 파일을 삭제하시려면 \n시스템을 재시작하십시오.";

} // namespace

// ---- The sample update ----------------------------------------------------------

const std::vector<SampleFile>& SampleFiles()
{
    // The order is fixed, as the SampleUpdate constructor picks files by index. An empty second
    // field means the file is not installed beforehand.
    static const std::vector<SampleFile> files = {
        {"C:\\GAME\\README.TXT", "", "readme of version 2\r\n"},
        {"C:\\GAME\\MAIN.EXE", "main v1, newer than the medium's", MainNew},
        {"C:\\GAME\\DATA.PAK", "data v1", DataPart1 + DataPart2},
        {"C:\\GAME\\SOUND\\VOICE.DAT", "voice v1", "voice v2"},
    };
    return files;
}

SampleUpdate::SampleUpdate(bool nt)
{
    folder.Drive('A');
    folder.MakeDirectory("C:\\TEMP");
    folder.MakeDirectory("C:\\GAME\\SOUND");
    module = standin::LoadResourceScript(ZEMA_SOURCE_DIR "/engine/resources/Brevant.rc");
    standin::SetWindowsNT(nt);
    standin::SetTimeZoneBias(9 * 60);
    // The key's last part must equal the REGISTRY value in the info file below, and the path after
    // -f* makes C:\GAME the install directory. If they disagree, the run ends as not set up.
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
    // The files of both disks lie on the medium from the start, but only disk 1 has its marker
    // file. The first entry that needs disk 2 therefore brings up a prompt, the single one that
    // Observe expects in a normal run.
    InsertDisk(1);
    const std::uint64_t medium = Ticks(1998, 3, 7, 9, 5, 2);
    Medium("README.TXT", SampleFiles()[0].newBytes, medium);
    // Packed on 1 January 1998 while the installed copy is from 1 June 1998, so this is the one
    // file whose replacement is asked about. The other installed files date from 1997 and are
    // older than the medium's.
    Medium("MAIN.EX_", PackLiteral(MainNew, 'E'), Ticks(1998, 1, 1));
    Medium("DATA.PA1_", PackLiteral(DataPart1, 'K'), medium);
    Medium("DATA.PA2_", PackLiteral(DataPart2, 'K'), medium);
    Medium("SOUND\\VOICE.DAT", SampleFiles()[3].newBytes, medium);
    Installed(SampleFiles()[1], Ticks(1998, 6, 1));
    Installed(SampleFiles()[2], Ticks(1997, 1, 1));
    Installed(SampleFiles()[3], Ticks(1997, 1, 1));
}

void SampleUpdate::InsertDisk(int n) { folder.Write("A:\\disk" + std::to_string(n) + ".fix", ""); }

// Takes the most recent box in the journal as the prompt and the number at the start of its text
// as the disk: a text starting with "2" creates A:\disk2.fix. The prompt must already be in the
// journal when the answer's callback runs.
void SampleUpdate::InsertPromptedDisk()
{
    const auto& journal = standin::UiJournal();
    for (auto event = journal.rbegin(); event != journal.rend(); ++event)
        if (event->kind == UiEvent::Box) {
            InsertDisk(std::atoi(event->text.c_str()));
            return;
        }
}

void SampleUpdate::Run()
{
    // A writable array, because WinMain takes a non-const char pointer. By Windows convention this
    // argument leaves out the program's own name.
    char argument[] = "A:\\Brevant.bin";
    WinMain(module, nullptr, argument, SW_SHOWNORMAL);
}

void SampleUpdate::Medium(const std::string& name, const std::string& bytes, std::uint64_t ticks)
{
    folder.Write("A:\\" + name, bytes);
    // The time is set after the bytes, since writing a file renews its time.
    folder.SetWriteTime("A:\\" + name, ticks);
}

void SampleUpdate::Installed(const SampleFile& file, std::uint64_t ticks)
{
    folder.Write(file.installed, file.oldBytes);
    folder.SetWriteTime(file.installed, ticks);
}

// ---- Answering whatever the run shows -----------------------------------------

std::vector<Wait> WaitsOf(const std::vector<UiEvent>& journal, bool& pendingDialog102)
{
    // Answers are matched to waits by order, so the list holds what took an answer, plus the one
    // left open at the end. For an answered box, dialog 102 opened, another answered box and
    // dialog 103 left open, it is box, box, 103.
    std::vector<Wait> waits;
    const UiEvent* last = nullptr;
    bool lastAnswered = false;
    for (const UiEvent& event : journal) {
        if (event.kind == UiEvent::Box) {
            last = &event;
            // A result of 0 means the box took no answer. It gets no place in the list unless it
            // is the last thing shown, as it would shift the later answers.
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
    // Dialog 102 shows progress and has no answer to script. When it is the last thing open,
    // another attempt cannot help, so it is reported apart from the waits.
    pendingDialog102 = last != nullptr && !lastAnswered && last->kind == UiEvent::DialogOpened && last->dialog == 102;
    if (last != nullptr && !lastAnswered && !pendingDialog102)
        waits.push_back(WaitOf(*last));
    return waits;
}

// ---- One run --------------------------------------------------------------------

RunResult RunSample(bool nt, std::vector<Wait> waits, const RunHooks& hooks)
{
    RunResult result;
    std::snprintf(runningWhat, sizeof runningWhat, "%s on %s", hooks.what.c_str(), nt ? "NT" : "the 95 family");
    std::signal(SIGALRM, OnHang);
    for (;;) {
        ++result.attempts;
        // Every attempt starts from a new set-up, because the previous one may have replaced files
        // or inserted disks before it ran out of answers.
        SampleUpdate update(nt);
        standin::LogCalls(hooks.log);
        // Runs after the set-up so that the hook can alter it, and again on each attempt.
        if (hooks.prepare)
            hooks.prepare();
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
            // Inside the try block, so that unwinding calls the stop hook before a handler below
            // allocates strings or inspects the run.
            const Bracket bracket(hooks);
            update.Run();
        } catch (const standin::Unanswered& error) {
            // Running out of answers is no failure yet: it is kept apart from result.problem and
            // decides below whether to try again.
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
                // The limit on attempts also ends the loop when the learnt list stays the same and
                // would otherwise repeat for ever.
                result.problem = "HANG: the run asks without end (" + unanswered + ")";
            } else {
                waits = learnt;
                continue;
            }
        }
        // Findings are appended, so a hang, open handles and a stray exception can all show in one
        // text. A text that is not empty makes Observe answer Broken.
        if (standin::OpenHandles() != 0)
            result.problem += " " + std::to_string(standin::OpenHandles()) + " handles left open";
        if (standin::ExceptionsThroughProcedures() != 0)
            result.problem += " an exception left a dialog procedure into the platform's code";
        result.log = standin::CallLog();
        for (const SampleFile& file : SampleFiles())
            result.installed[file.installed] = StateOf(update.folder, file);
        result.leftovers = TempNames(update.folder, "C:\\GAME") + TempNames(update.folder, "C:\\GAME\\SOUND") +
                           TempNames(update.folder, "C:\\TEMP");
        result.tempFolder = update.folder.Listing("C:\\TEMP");
        // Both ways of deleting at restart are recorded whatever the family: NT's pending renames
        // as "NT path;" and the 95 family's profile lines as "[section] key=value;". A run that
        // used the wrong one is thus visible.
        for (const auto& pending : standin::PendingRenames())
            result.deletion += "NT " + pending.existing + ";";
        for (const auto& write : standin::ProfileLines())
            result.deletion += "[" + write.section + "] " + write.key + "=" + write.value + ";";
        return result;
    }
}

// ---- What a run showed ------------------------------------------------------------

const char* NameOf(Kind kind)
{
    // Without a default label, compilers can warn when a new Kind has no name here.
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

Observed Observe(const RunResult& run)
{
    Observed seen;
    bool title = false, asked = false, done = false, notSetUp = false, opened103 = false;
    int errors = 0, dialogBoxes = 0;
    for (const UiEvent& event : run.journal) {
        if (event.kind == UiEvent::DialogOpened)
            opened103 = opened103 || event.dialog == 103;
        // Text in the progress dialog's title shows that the run got that far, which separates
        // NoStart from NoRun when nothing was asked or changed.
        if (event.kind == UiEvent::SetText && event.dialog == 102 && event.control == 1002)
            title = true;
        if (event.kind != UiEvent::Box)
            continue;
        const std::string text = standin::Utf8(event.text);
        // Tested before flags and wording, so a box raised by a confirmation dialog is not counted
        // as an error of the run itself.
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
            // Reached after the known texts, because the "not set up" box carries the same flags.
            // Boxes that fit no branch leave no trace in the result.
            ++errors;
            seen.errorText = text;
        }
    }
    const std::map<std::string, std::string>& files = run.installed;
    const bool allNew = files.at("C:\\GAME\\README.TXT") == "new" && files.at("C:\\GAME\\MAIN.EXE") == "new" &&
                        files.at("C:\\GAME\\DATA.PAK") == "new" && files.at("C:\\GAME\\SOUND\\VOICE.DAT") == "new";
    // MAIN.EXE is the file asked about, so a confirmation dialog that fails and counts as No
    // leaves exactly this one old.
    const bool mainKept = files.at("C:\\GAME\\README.TXT") == "new" && files.at("C:\\GAME\\MAIN.EXE") == "old" &&
                          files.at("C:\\GAME\\DATA.PAK") == "new" && files.at("C:\\GAME\\SOUND\\VOICE.DAT") == "new";
    bool allOld = true;
    for (const auto& [path, state] : files)
        allOld = allOld && state == "old";
    bool anyDamaged = false;
    for (const auto& [path, state] : files)
        anyDamaged = anyDamaged || state == "DAMAGED";

    // The order matters: damage, leftovers or a recorded problem outrank whatever the boxes said,
    // and one error box together with a completion report is Broken, not Error. Among completed
    // runs the prompts decide: with all files new, one prompt and dialog 103 opened is Done, the
    // same without 103 is NoQuestion, and two prompts are ExtraPrompt.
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
