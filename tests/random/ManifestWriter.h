// Writes a random set's manifest as a maker might: keys in any case and
// order, blanks and tabs around '=' and '>', comments and blank lines, CR LF
// or LF, a UTF-8 BOM now and then, install names with '/' or '\', files
// named relative to the manifest or by their whole path. Notes each file's
// line, and the lines that a bad manifest's refusal must name.
#pragma once

#include <string>

#include "tests/random/RandomSet.h"

class ManifestWriter {
public:
    static std::string Text(RandomSet& set, const std::string& projectFolder);
};
