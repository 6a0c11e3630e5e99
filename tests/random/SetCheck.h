// One seed's whole check: the random set is made, built by update-media
// build (after a first build that measures an edge, when the set has one),
// and judged. A manifest spoilt on purpose must be refused, naming its line,
// and leave the output folder as it was. A good one must build, and the set
// it gives must hold exactly what its info file names on each disk (images
// unpacked and measured by the test itself, and compared with the same set
// built as folders), pass verify and check, and apply: the engine run
// natively installs every file with its bytes and time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/random/BuiltSet.h"
#include "tests/random/RandomSet.h"
#include "tests/random/ToolRun.h"
#include "tests/random/WorkFolder.h"

class SetCheck {
public:
    explicit SetCheck(std::uint64_t seed) : seed(seed) {}
    // What went wrong; empty when everything held.
    std::vector<std::string> Run();
    const RandomSet& Set() const { return set; }
    // The disks the set took beside its bound, the bytes its disks use
    // over a disk's data area rounded up: "2 of a bound of 2 disks (1.37
    // disks' bytes)"; empty for a set of one folder or none built.
    const std::string& Bound() const { return boundText; }
    // How to run this seed alone.
    static std::string Again(std::uint64_t seed);

    // A line of build's report about one disk.
    struct DiskReport {
        std::uint64_t used = 0, capacity = 0;
        int rootUsed = 0, rootTotal = 0;
    };
    static std::vector<DiskReport> Report(const std::string& out);

private:
    ToolRun Build(const std::string& manifest, const std::string& out, bool images, const std::string& programs);
    bool Probe();
    void JudgeRefusal(const ToolRun& build, const std::string& manifest, const std::string& out, bool foundEmpty,
                      const std::vector<std::string>& before);
    void CheckOutDir(const std::string& out, int disks);
    void CheckEdge(const std::vector<DiskReport>& report);
    // No set takes more disks than its bound, unless the maker's names
    // end disks early.
    void CheckBound(const BuiltSet& built, const std::vector<DiskReport>& report);
    void CheckImages(const BuiltSet& built, const std::vector<DiskReport>& report);
    void CheckPlan(const BuiltSet& built);
    void CompareWithFolders(const BuiltSet& built, const std::string& manifest);
    void VerifyAndCheck(const std::string& out);
    void Problem(const std::string& text) { problems.push_back(text); }

    std::uint64_t seed;
    RandomSet set;
    WorkFolder work;
    std::vector<std::string> problems;
    std::string boundText;
};
