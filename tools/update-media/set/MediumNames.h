// Names on a medium as the engine finds them. The engine names its files in
// code page 949; on the maker's disks (and on the Unix side of Wine) names
// are UTF-8, and a name is found without regard to the case of its letters,
// as Windows finds it. Korean has no case; ASCII, full-width Latin, Greek,
// Cyrillic and the other letters of code page 949 fold as Windows folds them.
// The maker's locale plays no part.
#pragma once

#include <string>

class MediumNames {
public:
    // The host path of the file or folder that the engine's name opens in
    // folder (a UTF-8 path). name is code page 949, relative to the folder,
    // with backslashes between folders. Empty when nothing answers to it,
    // also when name is not code page 949 text (no UTF-8 name can be it).
    static std::string Find(const std::string& folder, const std::string& name);

    // Whether the host name (UTF-8, one component) answers to the engine's
    // name, given in UTF-8. A host name that is not UTF-8 answers to none.
    static bool Same(const std::string& hostName, const std::string& utf8Name);

    // A host name (one component) fit to print: UTF-8 as it is; else, when
    // its bytes are code page 949 text, that text and a note saying so;
    // else its bytes beyond ASCII as \xNN.
    static std::string Shown(const std::string& hostName);

    // Whether the text is UTF-8.
    static bool IsUtf8(const std::string& text);

    // The name (UTF-8) in the case Windows compares names in: two names are
    // the same to Windows when their keys are equal. False when the name is
    // not UTF-8.
    static bool CaseKey(const std::string& utf8Name, std::u32string& key);
};
