// One seed's release pair, checked end to end: the two releases written
// with their times, update-media diff run on them (first without
// --skip-new-folders when NEW has folders that OLD lacks: refused, each
// folder named, nothing written), its warnings and summary judged against
// what the pair holds, the manifest it wrote built as the random sets build
// (images, floppy folders, disks of a size of one's own, one folder) and
// verified, and the set applied by the engine natively to an installation
// of OLD, Yes to every question: afterwards the installation holds NEW's
// bytes, except where diff warned (removed files keep OLD's, files of new
// folders are absent).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/random/ReleasePair.h"
#include "tests/random/ToolRun.h"
#include "tests/random/WorkFolder.h"

class PairCheck {
public:
    explicit PairCheck(std::uint64_t seed) : seed(seed) {}
    // What went wrong; empty when everything held.
    std::vector<std::string> Run();
    const ReleasePair& Pair() const { return pair; }
    // How to run this seed alone.
    static std::string Again(std::uint64_t seed);

private:
    void WriteReleases();
    ToolRun Diff(const std::string& manifest, bool skipNewFolders, bool verbose = false);
    void CheckRefusal();
    void CheckWarnings(const ToolRun& diff, const std::string& manifest, bool verbose);
    void Problem(const std::string& text) { problems.push_back(text); }

    std::uint64_t seed;
    ReleasePair pair;
    WorkFolder work;
    std::string oldRoot, newRoot;
    std::vector<std::string> problems;
};
