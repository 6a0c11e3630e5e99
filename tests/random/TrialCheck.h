// One seed's trial under Wine: a small random set (floppies of two disks or
// more) built with the real programs of a Windows build goes through
// update-media try onto a sample installation; the trial must complete, and
// every file of the kept prefix's install folder must then hold the new
// file's bytes and the medium's time, every other file be as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/random/RandomSet.h"
#include "tests/random/WorkFolder.h"

class TrialCheck {
public:
    // programs: the Windows build whose programs go on disk 1; lab: the Wine
    // tests' work folder (its prefix template is reused).
    TrialCheck(std::uint64_t seed, const std::string& programs, const std::string& lab) : seed(seed), programs(programs), lab(lab) {}
    std::vector<std::string> Run();
    const RandomSet& Set() const { return set; }

private:
    void CheckInstalled(const std::string& installed);

    std::uint64_t seed;
    std::string programs, lab;
    RandomSet set;
    WorkFolder work;
    std::vector<std::string> problems;
};
