// Bounded formatting: a text that does not fit is cut at a character
// boundary of code page 949, never inside a two-byte character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/Format.h"

namespace {

// "ab가cd": 가 is B0 A1 in code page 949.
const char* const Mixed = "ab\xB0\xA1" "cd";

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes)
        hex += std::string(hex.empty() ? "" : " ") + digits[c >> 4] + digits[c & 15];
    return hex;
}

TEST(FormatText, CutsBeforeACharacterThatDoesNotFitWhole)
{
    const struct Case {
        const char* format;
        const char* argument;
        std::size_t size;
        const char* expected; // in hex
        bool fitted;
    } cases[] = {
        {"%s", Mixed, 1, "", false},
        {"%s", Mixed, 3, "61 62", false},
        {"%s", Mixed, 4, "61 62", false}, // the cut falls inside 가: its lead byte goes too
        {"%s", Mixed, 5, "61 62 B0 A1", false},
        {"%s", Mixed, 6, "61 62 B0 A1 63", false},
        {"%s", Mixed, 7, "61 62 B0 A1 63 64", true},
        {"%s", "\xB0\xA1\xB0\xA1", 2, "", false},
        {"%s", "\xB0\xA1\xB0\xA1", 4, "B0 A1", false},
        {"x%s", "\xB0\xA1", 3, "78", false}, // the character comes from the argument, after literal text
        {"\xB0\xA1%s", "yz", 4, "B0 A1 79", false},
        {"%s", "a\xB0" "A", 4, "61 B0 41", true}, // a trail byte in the ASCII range (A)
        {"%s", "a\xB0" "A", 3, "61", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " with " + Hex(c.argument) + " into " + std::to_string(c.size));
        char out[16];
        std::memset(out, 'Z', sizeof out);
        EXPECT_EQ(c.fitted, FormatText(out, c.size, c.format, c.argument));
        EXPECT_EQ(c.expected, Hex(out));
        EXPECT_EQ('Z', out[c.size]); // nothing written past the buffer
    }
}

TEST(FormatText, EveryLeadByteAtTheCutGoesWithItsCharacter)
{
    // "ab", one byte, then A1: cut after the third byte, the byte there is
    // kept unless it starts a two-byte character (0x81 to 0xFE). With room
    // for the whole character, it is kept whole.
    for (int byte = 0x01; byte <= 0xFF; ++byte) {
        const bool lead = byte >= 0x81 && byte <= 0xFE;
        const std::string text = std::string("ab") + static_cast<char>(byte) + "\xA1";
        SCOPED_TRACE(Hex(text));
        char out[8];
        std::memset(out, 'Z', sizeof out);
        EXPECT_FALSE(FormatText(out, 4, "%s", text.c_str()));
        EXPECT_EQ(lead ? "ab" : text.substr(0, 3), std::string(out));
        EXPECT_EQ('Z', out[4]);
        EXPECT_TRUE(FormatText(out, 5, "%s", text.c_str()));
        EXPECT_EQ(text, std::string(out));
    }
}

} // namespace
