// Expanding a packed file through the platform's LZ calls, as the engine
// does, but stricter than the platform: the expanded data must have exactly
// the length that the header gives.
#pragma once

#include <string>

// Expands in into out (paths of the host). False with a message naming the
// file when in cannot be opened or read, is packed by an unknown method, or
// its packed data ends before or runs past the header's length; out is then
// removed. A file that is not packed is copied unchanged, as the platform
// reads it. cannotWrite, when given, tells whether it was out that failed
// (could not be created or written), not in.
bool ExpandStrict(const std::string& in, const std::string& out, std::string& message, bool* cannotWrite = nullptr);

// True when the file starts with the 8 magic bytes of a packed file.
bool LooksPacked(const std::string& path);
