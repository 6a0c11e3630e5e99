// The sample update that the sweeps run again and again (the worked example:
// two disks, a plain file, a packed file that is not older than the
// installed one and is replaced after the user's Yes, a packed file split
// over both disks, a file in a folder), with what answers it and what a run
// of it showed and left.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "standin/control.h"
#include "standin/ui_control.h"
#include "tests/support/TestFolder.h"

struct SampleFile {
    const char* installed;  // Windows path in the install directory
    std::string oldBytes;   // empty: not installed before
    std::string newBytes;
};
const std::vector<SampleFile>& SampleFiles();

// The medium in one folder (A:), disk 2 inserted when its prompt is
// answered; the application installed in C:\GAME; the temp directory C:\TEMP.
class SampleUpdate {
public:
    explicit SampleUpdate(bool nt);
    // Inserts the disk that the prompt being answered asks for.
    void InsertPromptedDisk();
    // The engine started by the launcher from the temp directory.
    void Run();

    TestFolder folder;
    HINSTANCE module = nullptr;

private:
    void InsertDisk(int n);
    void Medium(const std::string& name, const std::string& bytes, std::uint64_t ticks);
    void Installed(const SampleFile& file, std::uint64_t ticks);
};

// ---- Answering whatever the run shows -----------------------------------------

// What waited for the user: a message box (its flags and text) or a dialog.
struct Wait {
    bool box = true;
    UINT flags = 0;
    int dialog = 0;
};

// The waits of a run in the order they were answered, and the one left
// unanswered when the script ran out or did not fit (pending).
std::vector<Wait> WaitsOf(const std::vector<standin::UiEvent>& journal, bool& pendingDialog102);

// ---- One run --------------------------------------------------------------------

struct RunResult {
    std::vector<standin::Call> log;  // the calls, when logged
    std::vector<standin::UiEvent> journal;
    std::string problem;             // a hang, an exception that left WinMain
    std::map<std::string, std::string> installed; // path: "old", "new", "absent" or "DAMAGED"
    std::string leftovers;           // temporary files of the safe replacement
    std::string tempFolder;          // what the temp directory holds, blank-separated
    std::string deletion;            // the restart-time deletion scheduled
    int attempts = 0;
};

// What a sweep does in each run: prepare after the sample is laid out (a
// fault to inject), start and stop right around the engine's run (nothing
// of the test itself runs between them).
struct RunHooks {
    std::string what;  // named when the run hangs
    bool log = false;  // keep the log of calls
    std::function<void()> prepare, start, stop;
};

// Runs the sample update on NT or the 95 family. The answers are learnt: a
// run that shows something the script does not answer is started again
// from scratch with the answer added, the answers before it being those the
// same run needed (each run is deterministic). A run that hangs ends the
// test program, naming hooks.what.
RunResult RunSample(bool nt, std::vector<Wait> waits, const RunHooks& hooks);

// ---- What a run showed ------------------------------------------------------------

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
const char* NameOf(Kind kind);

struct Observed {
    Kind kind = Kind::Broken;
    std::string errorText; // the error box's (or the dialog's own box's) text, UTF-8
    int prompts = 0;
    bool report = false;        // the completion report
    bool restartNotice = false;
};
Observed Observe(const RunResult& run);
