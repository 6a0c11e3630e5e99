// Spoils a good random set's manifest in one place, as a maker might:
// a key unknown, given twice, empty or holding '='; a file line that is not
// one; a name a file system cannot hold or the medium cannot take; two files
// under one name; a file missing, too old, too large for a disk or for 19
// parts, or no regular file (a FIFO, a link to a device, a dangling link, a
// folder); a line too long for the engine; a value left out. The set records
// which line build must name in its refusal.
#pragma once

#include "tests/random/Dice.h"
#include "tests/random/NameMaker.h"
#include "tests/random/RandomSet.h"

class ManifestSpoiler {
public:
    ManifestSpoiler(Dice& dice, NameMaker& names) : dice(dice), names(names) {}
    void Spoil(RandomSet& set);

private:
    bool KeyFault(RandomSet& set, int kind);
    bool FileFault(RandomSet& set, int kind);
    std::string BadInstallName(const std::string& good);
    std::string BadMediumName();
    std::size_t AnyFile(const RandomSet& set) { return dice.Below(set.files.size()); }

    Dice& dice;
    NameMaker& names;
};
