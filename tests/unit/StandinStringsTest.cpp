// The stand-in's 8-bit string calls as the platform's: lstrcmpiA folds
// the ASCII letters only, never a byte of a double-byte character.
#include <gtest/gtest.h>

#include <string>

#include "common/Platform.h"

namespace {

int Sign(int n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); }

TEST(StandinStrings, CompareWithoutCaseFoldsOnlySingleByteLetters)
{
    const struct {
        const char* first;
        const char* second;
        bool same;
    } cases[] = {
        {"readme.TXT", "README.txt", true},
        {"AZ", "az", true},
        {"@[", "`{", false}, // the bytes beside the letters are no letters
        {"abc", "abcd", false},
        {"\x81\x41", "\x81\x61", false}, // two characters, though their trail bytes look like A and a
        {"\xFE\x5A", "\xFE\x7A", false},
        {"\x81\x41", "\x81\x41", true},
        {"\x80" "A", "\x80" "a", true}, // 0x80 and 0xFF lead no character
        {"\xFF" "Z", "\xFF" "z", true},
        {"\x81\x81" "A", "\x81\x81" "a", true}, // a trail byte in the lead range ends the character
        {"\xB0\xA1" "A\x81\x41", "\xB0\xA1" "a\x81\x41", true},
        {"\xB0\xA1" "A\x81\x41", "\xB0\xA1" "a\x81\x61", false},
        {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        const int forth = lstrcmpiA(c.first, c.second);
        EXPECT_EQ(c.same, forth == 0);
        EXPECT_EQ(-Sign(forth), Sign(lstrcmpiA(c.second, c.first)));
    }
}

TEST(StandinStrings, NoDoubleByteCharactersCompareAlikeForTheirTrailBytesCase)
{
    // Every lead byte with every pair of trail bytes that differ only as an
    // ASCII letter's cases do: 126 times 26 pairs, none of them alike; the
    // same letters after a single byte below 0x81 or above 0xFE are.
    int alike = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const char upper[] = {static_cast<char>(lead), letter, '\0'};
            const char lower[] = {static_cast<char>(lead), static_cast<char>(letter - 'A' + 'a'), '\0'};
            alike += lstrcmpiA(upper, lower) == 0;
        }
    EXPECT_EQ(0, alike);
    for (int single : {0x20, 0x7F, 0x80, 0xFF})
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const char upper[] = {static_cast<char>(single), letter, '\0'};
            const char lower[] = {static_cast<char>(single), static_cast<char>(letter - 'A' + 'a'), '\0'};
            EXPECT_EQ(0, lstrcmpiA(upper, lower)) << std::hex << single << " " << letter;
        }
}

} // namespace
