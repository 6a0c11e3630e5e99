// The names that build gives the files of a manifest on the medium before
// packing, and that update-media diff foresees:
//   - the MEDIUM-NAME a line gives;
//   - else the last part of the install name when every file system and
//     code page carries it unchanged (printable ASCII and a good name, its
//     parts too: not COM or LPT, whose parts would be devices);
//     a file of a folder line takes it only when no other file would lie
//     on the medium under it, plain or packed (A\README.TXT beside
//     B\README.TXT, or DATA.PAK beside DATA.PAX, both DATA.PA_ packed), and
//     it is not a name of the update's own;
//   - else a made name: F and seven hex digits drawn from the install name
//     (its ASCII letters in capitals), with the install name's extension.
//     A made name that another file's name takes, plain or packed, moves on
//     to the next number; so it changes neither with a line's place nor
//     when a line is added elsewhere, and never meets a maker's name.
// Two names meet when they are one name on the medium without regard to
// case, plain or packed, or as the parts of a split file (MOVIE.AVI cut
// into MOVIE.AVI1, ... beside MOVIE.AVI1), or when one is the short name
// that mtools gives the other, or one of its parts, on a FAT disk
// (LONGFI~1.TXT beside longfilename.txt). Any file without a folder on the
// medium may be split, so every name counts with its parts, 1 to 19.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/update-media/manifest/Manifest.h"

class MediumNameRule {
public:
    // Every file's name, in the order of the files; besides are the names
    // of other files on the medium (the files to read), which a file of a
    // folder line gives way to as to any other.
    static std::vector<std::string> Names(const std::vector<ManifestFile>& files, const std::vector<std::string>& besides = {});

    // The last part of installName (code page 949, backslashes) when it
    // serves as a name on the medium as it is; else empty.
    static std::string PlainName(const std::string& installName);
    // Whether the parts of a split file of that medium name are plain names
    // as the engine judges them (COM and LPT would give COM1 and LPT1).
    static bool PartsStayPlain(const std::string& mediumName);
    // The extension a made name keeps: up to three printable ASCII
    // characters after the last dot of name (one part); else empty.
    static std::string Extension(const std::string& name);
    // The programs, the info file and the disk markers (any case).
    static bool IsUpdatesOwn(const std::string& name);
    // The number a made name starts from (below 0x10000000).
    static unsigned MadeNumber(const std::string& installName);

    // Whether name meets none of the names taken and, plain or packed, is
    // none of the update's own.
    bool Free(const std::string& name) const;
    // Takes name with its packed form and its parts.
    void Take(const std::string& name);
    // The first free made name for installName, taken.
    std::string Made(const std::string& installName);

    // The names a file of that medium name may lie under, in capitals:
    // plain and packed, and the parts of both when it has no folder.
    static std::vector<std::string> Footprint(const std::string& name);

private:
    void TakeForm(const std::string& form);

    std::set<std::string> taken;          // the forms of the names taken
    std::map<std::string, int> longNames; // forms that take a short name with a numeric tail, by folder and short name
    std::set<std::string> shortNames;     // the other forms: their own short names
    std::set<std::string> tails;          // the short names that the long ones take
};
