// The allocation sweep: the sample update of the fault sweep is run once
// to count the allocations the engine makes (the info file's texts and
// entries, the buffers of File and FileCat), then once for each of them
// with that one allocation failing, on Windows NT and on the 95 family.
//
// The engine runs on machines of 8 MB. Every failed allocation must end
// the run as any error does: the box "메모리가 부족합니다." with the
// engine's caption, then the self-deletion and the restart notice; each
// installed file byte for byte its old or its new version, no temporary
// file of the safe replacement (zu*.TMP) left beside them, and the temp
// directory holding the split file's parts at most. No allocation is
// answered otherwise: the file-time test and the confirmation dialogs,
// which answer file errors themselves, let it through to the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "standin/ui_control.h"
#include "tests/allocation/CountingNew.h"
#include "tests/scenario/SampleUpdate.h"

namespace {

const char* const MemoryText = u8"메모리가 부족합니다.";

// The run of the sample update with the nth allocation failing (0: none).
RunResult RunFailing(bool nt, long nth, const std::vector<Wait>& waits)
{
    RunHooks hooks;
    hooks.what = "allocation " + std::to_string(nth) + " failing";
    hooks.start = [nth] { counting_new::Start(nth); };
    hooks.stop = [] { counting_new::Stop(); };
    return RunSample(nt, waits, hooks);
}

// What is wrong with a run whose allocation failed; empty when nothing.
std::string WrongWith(const RunResult& run, bool nt)
{
    const Observed seen = Observe(run);
    if (!run.problem.empty())
        return run.problem;
    if (seen.kind != Kind::Error)
        return std::string("shows '") + NameOf(seen.kind) + "'";
    if (seen.errorText != MemoryText)
        return "the error box says '" + seen.errorText + "'";
    if (!seen.restartNotice)
        return "no restart notice";
    if (!run.leftovers.empty())
        return "temporary files left: " + run.leftovers;
    const std::string scheduled = nt ? "NT C:\\TEMP\\Brevant.bin;" : "[rename] NUL=C:\\TEMP\\Brevant.bin;";
    if (run.deletion != scheduled)
        return "the deletion scheduled is '" + run.deletion + "'";
    std::string listing = run.tempFolder + " ";
    for (std::size_t at = 0, blank; (blank = listing.find(' ', at)) != std::string::npos; at = blank + 1) {
        const std::string name = listing.substr(at, blank - at);
        if (!name.empty() && name != "DATA.PA1" && name != "DATA.PA2")
            return "the temp directory holds " + name;
    }
    return std::string();
}

TEST(AllocationSweep, EveryAllocationOfTheSampleUpdateFailsOnce)
{
    std::map<std::size_t, int> bySize; // allocations failed, by their size
    int runs = 0;
    for (bool nt : {true, false}) {
        SCOPED_TRACE(nt ? "Windows NT" : "the 95 family");
        const RunResult clean = RunFailing(nt, 0, {});
        const long count = counting_new::Counted();
        ASSERT_EQ(clean.problem, "");
        ASSERT_EQ(NameOf(Observe(clean).kind), std::string(NameOf(Kind::Done)));
        // The info file's three texts and four entries, and a File buffer
        // at least for the info file and each file-time test.
        ASSERT_GE(count, 12);
        bool pending = false;
        const std::vector<Wait> waits = WaitsOf(clean.journal, pending);

        for (long nth = 1; nth <= count; ++nth) {
            const RunResult run = RunFailing(nt, nth, waits);
            const std::size_t size = counting_new::FailedSize();
            ++runs;
            ++bySize[size];
            std::string wrong = size == 0 ? "the allocation never came" : WrongWith(run, nt);
            if (!wrong.empty()) {
                std::string files;
                for (const auto& [path, state] : run.installed)
                    files += path + "=" + state + " ";
                ADD_FAILURE() << (nt ? "NT" : "95") << " allocation " << nth << " of " << count << " (" << size
                              << " bytes): " << wrong << " [" << files << "]";
            }
        }
        std::printf("\n%s: %ld allocations of the engine, each failed once\n", nt ? "Windows NT" : "The 95 family",
                    count);
    }
    std::printf("\nAllocation sweep: %d runs, each with one allocation failing\n", runs);
    std::printf("  %-10s %s\n", "bytes", "runs");
    for (const auto& [size, count] : bySize)
        std::printf("  %-10zu %d\n", size, count);
    std::printf("\n");
}

} // namespace
