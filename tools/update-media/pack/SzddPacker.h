// Packs files in the "SZDD" format that the platform's LZ expansion library
// reads: a 14-byte header, then LZSS over a 4096-byte window of blanks.
//
// What it writes is read alike by every expander, strict or lenient: no
// match is longer than 16 bytes, none reaches more than 4080 bytes back, and
// none reads a window position that the data has not written yet (so the
// blanks the window starts with never matter).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace szdd {

constexpr std::size_t kHeaderSize = 14;
constexpr unsigned kShortestMatch = 3;
constexpr unsigned kLongestMatch = 16;
constexpr unsigned kFarthestMatch = 4080;
// The header's length is 32 bits, but the LZ library takes it for a signed
// one (a LONG): a file of 2 GB (2^31 bytes) or more packed expands nowhere,
// the engine's copy and update-media expand both refuse it.
constexpr std::uint64_t kLargestInput = 0x7FFFFFFFull;
constexpr bool Packable(std::uint64_t size) { return size <= kLargestInput; }

// The whole packed file, header included. missingCharacter is the header's
// byte for the character that the packed file's name leaves out (0: none).
// size must not exceed kLargestInput.
std::vector<unsigned char> Pack(const unsigned char* data, std::size_t size, unsigned char missingCharacter);

} // namespace szdd
