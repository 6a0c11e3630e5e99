// Names on a medium as the engine finds them: UTF-8 on the maker's disks,
// letters without regard to case as Windows compares them, Korean as it is.
#include <gtest/gtest.h>

#include "tools/update-media/set/MediumNames.h"

namespace {

TEST(MediumNames, LettersFoldAsWindowsFoldsThemAndNothingElseDoes)
{
    struct Case {
        const char* host;   // a name on the disk (UTF-8)
        const char* wanted; // the engine's name, in UTF-8
        bool same;
    };
    const Case cases[] = {
        {u8"가나.TXT", u8"가나.TXT", true},
        {u8"가나.txt", u8"가나.TXT", true},   // ASCII letters fold
        {u8"나가.TXT", u8"가나.TXT", false},
        {u8"각.TXT", u8"갂.TXT", false},      // Hangul has no case
        {"@.TXT", "`.TXT", false},            // the neighbours of A..Z and a..z
        {"[.TXT", "{.TXT", false},
        {u8"ａ.TXT", u8"Ａ.TXT", true},       // full-width Latin
        {u8"Ａ.TXT", "A.TXT", false},         // is not ASCII
        {u8"я.TXT", u8"Я.TXT", true},         // Cyrillic
        {u8"ё", u8"Ё", true},
        {u8"α", u8"Α", true},                 // Greek, final sigma too
        {u8"ς", u8"Σ", true},
        {u8"ⅰ", u8"Ⅰ", true},                 // Roman numerals
        {u8"ⓐ", u8"Ⓐ", true},
        {u8"æ", u8"Æ", true},                 // Latin-1 and Extended-A pairs
        {u8"þ", u8"Þ", true},
        {u8"÷", u8"×", false},                // between them, not a pair
        {u8"ł", u8"Ł", true},
        {u8"ŋ", u8"Ŋ", true},
        {u8"ĸ", "K", false},
        {u8"ı", "i", true},                   // both capitals are I
        {u8"à", "a", false},                  // no accent is dropped
        {u8"ß", "SS", false},
        {"\xB0\xA1.TXT", u8"가.TXT", false},  // code page 949 bytes on the disk
        {"\xB0\xA1.TXT", "\xB0\xA1.TXT", false}, // no UTF-8 name is the same as one that is not UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(MediumNames::Same(c.host, c.wanted), c.same) << c.host << " / " << c.wanted;
}

TEST(MediumNames, NamesThatAreNotUtf8AreShownReadably)
{
    EXPECT_EQ(MediumNames::Shown(u8"가나.TXT"), u8"가나.TXT");
    EXPECT_EQ(MediumNames::Shown("\xB0\xA1.TXT"), u8"가.TXT (a name in code page 949 bytes, not UTF-8)");
    EXPECT_EQ(MediumNames::Shown("\xFF.TXT"), "\\xFF.TXT (a name that is not UTF-8)");
}

} // namespace
