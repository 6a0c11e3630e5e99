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

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "standin/control.h"
#include "tests/scenario/SampleUpdate.h"

namespace {

using standin::Call;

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
            } else if (fn == "GetShortPathNameA") {
                set(Kind::Done, "self-deletion: the short path (fails: the path as it is)");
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
        else if (fn == "CloseHandle" && previous == "GetFileSize")
            set(Kind::Done, what + "closing a file whose size was taken (not looked at)");
        else if (fn == "GetFileAttributesA" && previous == "GetVersionExA")
            set(destinationExisted ? Kind::Error : Kind::Done, what + "does the installed file exist (95 family)",
                destination);
        else if (fn == "GetFileAttributesA")
            set(Kind::Done, what + "is the install name a folder, its attributes (fail as none)");
        else if (fn == "DeleteFileA" && next != "MoveFileA" && !StartsWith(path, "C:\\TEMP\\DATA"))
            set(Kind::Done, what + "deleting the old file moved aside");
        else if (op == Copy && (fn == "LZClose" || (fn == "CloseHandle" && previous == "LZClose")))
            set(Kind::Done, what + "closing an LZ handle (not looked at)");
        else if (op == Copy && fn == "CloseHandle" && next == "LZClose")
            set(Kind::Done, what + "closing the expanded file (not looked at)");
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
    RunHooks cleanHooks;
    cleanHooks.what = "no call failing";
    cleanHooks.log = true;
    const RunResult clean = RunSample(nt, {}, cleanHooks);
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
        RunHooks hooks;
        hooks.what = "this call failing: " + fault.function + " #" + std::to_string(fault.nth);
        hooks.prepare = [&fault] { standin::FailCall(fault); };
        const RunResult run = RunSample(nt, cleanWaits, hooks);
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
