// Random names for a set: install names (folders, blanks, apostrophes,
// dots, Korean, mixed case, long names), names on the medium (printable
// ASCII, with or without a folder), values of the manifest, and names of
// the maker's files. Every name it gives is one a manifest may hold; what
// makes two names clash is the generator's business.
#pragma once

#include <string>

#include "tests/random/Dice.h"

class NameMaker {
public:
    explicit NameMaker(Dice& dice) : dice(dice) {}

    // A name in the install folder (UTF-8, backslashes), in up to
    // maxFolders folders, of at most maxBytes bytes in code page 949.
    std::string InstallName(int maxFolders, std::size_t maxBytes);
    // A name on the medium: printable ASCII, in a folder when asked.
    std::string MediumName(bool inFolder);
    // One part of a name (no backslash): ASCII only, or any.
    std::string Part(bool asciiOnly, std::size_t maxBytes);
    // A folder's name (no dot at its end).
    std::string Folder(bool asciiOnly);

    std::string AppName();
    std::string Registry();
    std::string ValueName();
    // A name for the maker's file (UTF-8, no slash).
    std::string HostName();

    // Whether a part is one the manifest takes (no character a file name
    // cannot hold, no device, no dot or blank at its end, ...), and none
    // that the update itself uses (Corvell.*, Brevant.*, disk*.fix) or that
    // a FAT disk would give a numeric tail of its own (~1).
    static bool GoodPart(const std::string& part);
    // Code page 949 bytes of a UTF-8 name (Korean takes two a character).
    static std::size_t Cp949Bytes(const std::string& utf8);
    static std::string Upper(const std::string& text);

private:
    std::string Word(bool mixedCase);
    std::string Korean(int syllables);
    std::string Extension(bool asciiOnly);

    Dice& dice;
};
