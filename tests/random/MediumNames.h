// The names a file takes on the medium, as the makers' guide gives them:
// the default medium name of an install name, the packed name, the parts'
// names; and a book of the names a set has given out, so that a new one
// never meets another file's name, packed name, part names or folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MediumNames {
public:
    // INSTALL-NAME's last part when it is printable ASCII and made is
    // false, else the form of a made name: F and seven hex digits, given
    // here as "F*******", with the last part's extension when that is
    // printable ASCII of at most three characters.
    static std::string Default(const std::string& installName, bool made = false);
    // Whether name is a made name's form ("F*******.TXT").
    static bool IsMade(const std::string& name);
    // Whether a name on the medium is the expected one, a made name's form
    // standing for any seven hex digits (upper case).
    static bool Fits(const std::string& expected, const std::string& name);
    // The last character replaced by '_', or '_' added when the extension
    // is shorter than three characters; a name that ends in '_' stays.
    static std::string Packed(const std::string& name);
    // Part i (from 1) of a file on the medium under name.
    static std::string Part(const std::string& name, int i);
    // The short name that mtools gives a long name of letters and digits
    // with at most one dot (LONGFI~1.TXT for longfilename.txt, the first
    // of its basis in a folder); empty for any other name.
    static std::string ShortOf(const std::string& name);
    // Whether Windows may take written (a last part of the form
    // BASIS~N.EXT, letter case aside, any number N) for the short name of
    // name, another last part in its folder: name is no 8.3 name, and its
    // short name has that basis (as far as the number leaves room) and
    // extension.
    static bool MayBeShortOf(const std::string& written, const std::string& name);
    // A long name of that many small letters and an extension, whose short
    // name ShortOf gives (raw: any number, for the letters).
    static std::string LongPlain(std::uint64_t raw);

    // Whether name (with its packed name and its parts) would meet a name
    // in the book, without regard to case.
    bool Clashes(const std::string& name) const;
    // The same, the names in the book of the file named beside aside.
    bool Clashes(const std::string& name, const std::string& beside) const;
    void Add(const std::string& name);
    // The folder's spelling the book already has for a folder of that name
    // in any case; else the folder as given, which the book then keeps.
    std::string Spelling(const std::string& folder);

private:
    static std::vector<std::string> Roots(const std::string& name);

    std::vector<std::string> roots;   // upper case
    std::vector<std::string> folders; // as spelt
};
