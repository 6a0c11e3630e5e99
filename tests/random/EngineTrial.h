// The engine's own code, run natively against the stand-in, applies a built
// set to a sample installation: the set's disk 1 as drive A:, each disk the
// engine asks for put in at its prompt, the installation recorded in the
// registry under the set's REGISTRY name, Yes to the update and to every
// question whether to replace a file that is not older. Afterwards every
// new file must be installed with its bytes (expanded and joined) and the
// medium's time, every other file of the installation untouched, no other
// file in the install folder, and no temporary file left.
#pragma once

#include <string>
#include <vector>

#include "tests/random/BuiltSet.h"
#include "tests/random/RandomSet.h"

class EngineTrial {
public:
    EngineTrial(const RandomSet& set, const BuiltSet& built) : set(set), built(built) {}
    // What went wrong; empty when the update applied.
    std::vector<std::string> Run();

private:
    const RandomSet& set;
    const BuiltSet& built;
};
