// Text of the makers' tool: the manifest and the tool's output are UTF-8,
// the info file and the names the engine sees are code page 949.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Converts UTF-8 to code page 949 on every platform (the manifest is UTF-8
// also on Windows). False when the text is not UTF-8 or holds a character
// that code page 949 cannot write; out is then unspecified. The other way:
// Cp949ToUtf8 (Cp949.h).
bool ToCp949(const std::string& utf8, std::string& out);

// The code points of a UTF-8 text (shortest forms only, no surrogates);
// false when it is not UTF-8, out then unspecified.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& out);

// Number of UTF-16 units of a UTF-8 text (as a long file name counts them);
// a byte that is not valid UTF-8 counts as one.
std::size_t Utf16Length(const std::string& utf8);

// The text with the ASCII letters in upper case; other bytes unchanged, and
// the second byte of a code page 949 character never touched.
std::string UpperAscii(const std::string& cp949);

// True when every byte is printable ASCII (0x20..0x7E).
bool IsPrintableAscii(const std::string& text);

// A number with its thousands grouped by commas: 1457664 -> "1,457,664".
std::string Grouped(std::uint64_t n);

// A count and its noun, singular for 1: "1 byte", "1,470 bytes", "0 files".
std::string Counted(std::uint64_t n, const char* one, const char* many);
