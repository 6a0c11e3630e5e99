// Expanding a packed file through the platform's LZ calls, as the engine
// does, but stricter than the platform: the expanded data must have exactly
// the length that the header gives.
#pragma once

#include <string>

// Expands in into out (paths of the host). False with a message naming the
// file when in is not a regular file (HostInput), cannot be opened or read,
// is cut inside its header, is packed by an unknown method, or its packed
// data ends before or runs past the header's length; out is then removed. A
// file that is not packed (one shorter than the 8 magic bytes too) is
// copied unchanged, as the platform reads it. packed, when given, tells
// which of the two it was; cannotWrite whether it was out that failed
// (could not be created or written), not in.
bool ExpandStrict(const std::string& in, const std::string& out, std::string& message, bool* packed = nullptr,
                  bool* cannotWrite = nullptr);
