// Where the maker's guide is, for the usage texts: installed with the tool
// (share/doc/zema-update/makers-guide.md of its prefix, found relative to
// the tool's own folder), else in the source tree it was built from.
#pragma once

#include <string>

std::string MakersGuidePath();
