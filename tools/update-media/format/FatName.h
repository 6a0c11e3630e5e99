// Names on a FAT disk as mtools writes them, the one rule of the tool for
// them. A name that fits an 8.3 entry (up to 8 characters before its last
// dot and 3 after it, of the characters a short name holds, each part in one
// case, which the entry's case flags record) is written as that entry
// alone. Any other name takes long-name entries, one for every 13 UTF-16
// units, before an entry of its short name: the name in capitals where it
// differs from a short name in case alone, else a basis made of it with a
// numeric tail (ABCDEFGHIJ.TXT gets ABCDEF~1.TXT), the tail counted up
// while a name of the folder already has it.
#pragma once

#include <string>

class FatName {
public:
    // Directory entries that a name (UTF-8) takes: 1 for a short name, else
    // 1 plus one for every 13 UTF-16 units of its long name. Blanks that
    // end a name are dropped. mtools writes a name with a letter of its code
    // page 850 (an accented Latin letter) as a short name; this counts a
    // long name for it, one entry more, as for every other character
    // outside ASCII.
    static int Entries(const std::string& name);

    // The short name (8.3, "BASE.EXT" or "BASE") that mtools gives a name of
    // printable ASCII in a folder where no other name is in its way.
    static std::string ShortForm(const std::string& name);
    // Whether that short name carries a numeric tail: the name lost
    // characters on the way, so its short name is made up.
    static bool HasTail(const std::string& name);
    // The short name mtools tries next when one with a numeric tail is
    // taken: ABCDEF~1.TXT gives ABCDEF~2.TXT, ABCDEF~9.TXT ABCDE~10.TXT.
    static std::string NextTail(const std::string& shortName);
    // Whether Windows may take written, a name of the 8.3 form with a
    // numeric tail (ABCDEF~1.TXT, abcde~12.txt: letter case aside), for the
    // short name of name, another file of its folder: name's short form has
    // a tail, and written has its basis (as far as the tail leaves room)
    // and extension. Any number counts, as other files of the folder take
    // the lower ones.
    static bool MayBeShortNameOf(const std::string& written, const std::string& name);
};
