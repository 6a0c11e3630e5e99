/*
 * Makes random names that are awkward but valid: install and medium names, folders, host files,
 * titles and registry names. Word, Korean and Extension supply the pieces, and the other methods
 * join them. Part, Folder, InstallName, MediumName and HostName draw a candidate, test it and
 * start over until one passes, so their limits must leave room for a short name. Lengths are
 * mostly counted in code page 949 bytes, though the text itself is UTF-8. Everything is drawn from
 * the shared dice, so the order of calls decides which names come out.
 */
#include "tests/random/NameMaker.h"

#include <vector>

namespace {

// Hangul syllables, UTF-8. The last ones lie outside the older Korean
// standard: code page 949 writes them with a second byte that is an ASCII
// letter (똠 is 8C 63, 'c'), and each has a twin whose second byte is the
// same letter in the other case (똂 is 8C 43, 'C').
const std::vector<std::string>& Syllables()
{
    static const std::vector<std::string> syllables = {
        u8"가", u8"나", u8"다", u8"라", u8"마", u8"바", u8"사", u8"아", u8"자", u8"차", u8"카", u8"타",
        u8"파", u8"하", u8"게", u8"임", u8"음", u8"악", u8"소", u8"리", u8"데", u8"이", u8"터", u8"설",
        u8"정", u8"일", u8"새", u8"로", u8"운", u8"업", u8"트", u8"판", u8"지", u8"어", u8"드", u8"벤",
        u8"처", u8"한", u8"글", u8"별", u8"빛", u8"람", u8"꿈", u8"길", u8"똠", u8"똂", u8"햏", u8"핪",
        u8"쌰", u8"썋", u8"갂", u8"갵", u8"뷁", u8"믜",
    };
    return syllables;
}

const std::string ShortChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Leaves out the apostrophe, which has its own case in Part, and '~', which GoodPart refuses.
const std::string ShortSpecials = "!#$%&()-@^_`{}";
const std::string LongSeparators = " '-_.+,;[]()&!#$%@^`{}";

bool IsDevice(const std::string& part)
{
    // The name up to its first dot decides, without trailing blanks: "lpt3.dat" and "CON .TXT" are
    // devices, "COM10" is not.
    std::string stem = NameMaker::Upper(part.substr(0, part.find('.')));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CLOCK$"})
        if (stem == device)
            return true;
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '1' &&
           stem[3] <= '9';
}

} // namespace

// Changes ASCII letters only. The bytes of Korean characters lie outside 'a' to 'z' and pass
// through, so the result is still valid UTF-8.
std::string NameMaker::Upper(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// Counts one byte for an ASCII character and two for any other: "가A" is 4 bytes in UTF-8 and 3
// here. The text must be valid UTF-8 with characters that code page 949 has, as nothing is
// checked.
std::size_t NameMaker::Cp949Bytes(const std::string& utf8)
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The first byte tells the character's length. It must be read unsigned, or where char is
        // signed a Korean character would count as ASCII.
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        bytes += length == 1 ? 1 : 2;
        i += length;
    }
    return bytes;
}

// Judges one part of a path, so both slashes are refused along with what Windows forbids. Bytes of
// Korean characters pass.
bool NameMaker::GoodPart(const std::string& part)
{
    if (part.empty() || part == "." || part == ".." || part.back() == '.' || part.back() == ' ' || part.front() == ' ')
        return false;
    for (char c : part) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || std::string("<>:\"|?*=/\\~").find(c) != std::string::npos)
            return false;
    }
    const std::string upper = Upper(part);
    // Compares beginnings, so "DISKETTE.TXT" is refused as well. That keeps random names away from
    // those the update uses itself, such as disk1.fix, which ManifestSpoiler plants on purpose.
    for (const char* reserved : {"DISK", "CORVELL", "BREVANT"})
        if (upper.compare(0, std::string(reserved).size(), reserved) == 0)
            return false;
    return !IsDevice(part);
}

// Never empty, which callers rely on when they index into the word or look at its last character.
// Even without mixedCase it may come out wholly in lower case, so callers that need capitals apply
// Upper.
std::string NameMaker::Word(bool mixedCase)
{
    std::string word;
    const int length = static_cast<int>(dice.Between(1, 9));
    const int style = static_cast<int>(dice.Below(3)); // upper, lower, mixed
    for (int i = 0; i < length; ++i) {
        char c = ShortChars[dice.Below(ShortChars.size())];
        if (c >= 'A' && c <= 'Z' && (style == 1 || (style == 2 && mixedCase && dice.Chance(50))))
            c = static_cast<char>(c - 'A' + 'a');
        word += c;
    }
    return word;
}

// Each syllable takes three bytes in UTF-8 but two in code page 949, and may repeat.
std::string NameMaker::Korean(int syllables)
{
    std::string text;
    for (int i = 0; i < syllables; ++i)
        text += dice.Pick(Syllables());
    return text;
}

std::string NameMaker::Extension(bool asciiOnly)
{
    // The weights add up to 100 and so read as percentages; one name in five has no extension.
    switch (dice.Weighted({20, 40, 20, 8, 6, 6})) {
    case 0: return "";
    case 1: return "." + dice.Pick(std::vector<std::string>{"TXT", "DAT", "WAV", "PAK", "EXE", "BIN", "CFG", "BMP"});
    case 2: return "." + dice.Pick(std::vector<std::string>{"txt", "dat", "Wav", "pAk", "c", "h", "md", "ini"});
    case 3: return "." + dice.Pick(std::vector<std::string>{"JSON", "html", "Data", "backup"});
    case 4: return "." + dice.Pick(std::vector<std::string>{"EX_", "DL_", "TX_"}); // installed packed
    default: return asciiOnly ? ".LOG" : "." + Korean(static_cast<int>(dice.Between(1, 2)));
    }
}

// Returns only a part that passes GoodPart and fits maxBytes in code page 949. As an empty part is
// never good, a maxBytes of 0 would loop for ever.
std::string NameMaker::Part(bool asciiOnly, std::size_t maxBytes)
{
    for (;;) {
        std::string part;
        // A weight of 0 rules out the Korean form for ASCII names; the other weights keep their
        // proportions.
        switch (dice.Weighted({22, 14, 20, asciiOnly ? 0 : 18, 6, 8, 8, 2, 2})) {
        case 0: { // an 8.3 name in capitals, now and then with a character of the short names' own
            std::string base = Word(false);
            base = Upper(base.substr(0, 8));
            if (dice.Chance(25))
                base[dice.Below(base.size())] = ShortSpecials[dice.Below(ShortSpecials.size())];
            // Four characters are the dot and three more: ".JSON" is cut to ".JSO" to stay within
            // 8.3.
            part = base + Upper(Extension(true)).substr(0, 4);
            break;
        }
        case 1: // lower or mixed case
            part = Word(true).substr(0, 8) + Extension(true);
            break;
        case 2: { // long ASCII words
            const int words = static_cast<int>(dice.Between(2, 5));
            for (int i = 0; i < words; ++i) {
                if (i > 0)
                    part += LongSeparators[dice.Below(LongSeparators.size())];
                part += Word(true);
            }
            part += Extension(true);
            break;
        }
        case 3: // Korean, alone or with ASCII and blanks
            part = Korean(static_cast<int>(dice.Between(1, 4)));
            if (dice.Chance(40))
                part += (dice.Chance(50) ? " " : "") + Word(true);
            if (dice.Chance(30))
                part = Word(false) + (dice.Chance(50) ? " " : "_") + part;
            part += Extension(false);
            break;
        case 4: { // a long name
            const std::size_t length = static_cast<std::size_t>(dice.Between(40, 140));
            while (part.size() < length)
                part += Word(true) + (dice.Chance(30) ? " " : "");
            // The last word may overshoot the length, so the name is cut. Should the cut leave a
            // blank at the very end, GoodPart refuses it and another name is drawn.
            part = part.substr(0, length);
            part += Extension(true);
            break;
        }
        case 5: // dots
            part = Word(true) + "." + Word(true) + "." + Word(true) + (dice.Chance(50) ? Extension(true) : "");
            break;
        case 6: // an apostrophe where DOS takes it and mtools does not
            part = Upper(Word(false)).substr(0, 3) + "'" + Upper(Word(false)).substr(0, 3) + ".WAV";
            break;
        case 7: // a name that starts with a dot
            part = "." + Word(true);
            break;
        default: // a blank, the one character both a short and a long name differ on most
            part = Upper(Word(false)).substr(0, 4) + " " + Upper(Word(false)).substr(0, 3);
            break;
        }
        // The two counts are equal only for pure ASCII, as each Korean syllable counts 2 against 3
        // bytes.
        if (GoodPart(part) && (!asciiOnly || Cp949Bytes(part) == part.size()) && Cp949Bytes(part) <= maxBytes)
            return part;
    }
}

// Has no length limit of its own; InstallName and MediumName check the joined path.
std::string NameMaker::Folder(bool asciiOnly)
{
    for (;;) {
        std::string folder;
        switch (dice.Weighted({40, 25, 20, asciiOnly ? 0 : 15})) {
        case 0: folder = Upper(Word(false)).substr(0, 8); break;
        case 1: folder = Word(true); break;
        case 2: folder = Word(true) + dice.Pick(std::vector<std::string>{" ", "'", " & ", "."}) + Word(true); break;
        default: folder = Korean(static_cast<int>(dice.Between(1, 3))); break;
        }
        if (GoodPart(folder))
            return folder;
    }
}

std::string NameMaker::InstallName(int maxFolders, std::size_t maxBytes)
{
    for (;;) {
        std::string name;
        const int folders = maxFolders > 0 && dice.Chance(30) ? static_cast<int>(dice.Between(1, maxFolders)) : 0;
        for (int i = 0; i < folders; ++i)
            name += Folder(false) + "\\";
        name += Part(false, maxBytes);
        // Part kept only the last part within maxBytes; with folders in front the whole may be too
        // long, and then everything is drawn again.
        if (Cp949Bytes(name) <= maxBytes)
            return name;
    }
}

std::string NameMaker::MediumName(bool inFolder)
{
    for (;;) {
        std::string name = inFolder ? Folder(true) + "\\" : std::string();
        if (inFolder && dice.Chance(20))
            name += Folder(true) + "\\";
        name += Part(true, 100);
        // The name is ASCII here, so size() counts characters. Two folders and a part of up to 100
        // can exceed 120.
        if (name.size() <= 120)
            return name;
    }
}

std::string NameMaker::AppName()
{
    std::string name;
    switch (dice.Weighted({30, 30, 20, 8, 6, 6})) {
    case 0: // ASCII, with what a title holds
        name = Word(true) + dice.Pick(std::vector<std::string>{"'s ", " ", ": ", " - ", ". "}) + Word(true);
        if (dice.Chance(50))
            name += dice.Pick(std::vector<std::string>{" 2.0", "!", "?", " 100%", " #1", " (R)", " Inc."});
        break;
    case 1:
        name = Korean(static_cast<int>(dice.Between(2, 4))) + (dice.Chance(50) ? " " + Korean(2) : "");
        break;
    case 2:
        name = Korean(2) + " " + Word(true) + (dice.Chance(50) ? " 2" : "");
        break;
    case 3: { // long: up to the 251 bytes an APPNAME line leaves
        const std::size_t bytes = static_cast<std::size_t>(dice.Between(100, 251));
        // Goes on only while a two-byte syllable still fits, so the name ends at the drawn length
        // or one byte below it: from 98 of 100 it reaches 99 or 100.
        while (Cp949Bytes(name) + 2 <= bytes)
            name += dice.Chance(50) ? Korean(1) : Word(true).substr(0, 1);
        break;
    }
    case 4: // an ideographic blank inside
        name = Korean(2) + u8"\u3000" + Korean(2);
        break;
    default: // format directives and quotes are text too
        name = Word(true) + " %s %d \"" + Word(false) + "\"";
        break;
    }
    if (name.back() == ' ')
        name += "X";
    return name;
}

// None of the forms holds a backslash, so the name stays a single key, nor a '=', so
// ManifestSpoiler can use it as a value that is good in itself.
std::string NameMaker::Registry()
{
    switch (dice.Weighted({50, 25, 15, 10})) {
    case 0: return Word(true) + Word(false);
    case 1: return Korean(static_cast<int>(dice.Between(1, 4)));
    case 2: return Word(true) + " " + Word(true);
    default: { // long: up to the 207 bytes of the engine's key path
        std::string name;
        const std::size_t bytes = static_cast<std::size_t>(dice.Between(60, 207));
        while (Cp949Bytes(name) + 2 <= bytes)
            name += dice.Chance(30) ? Korean(1) : Word(false).substr(0, 1);
        return name;
    }
    }
}

std::string NameMaker::ValueName()
{
    return dice.Chance(70) ? Word(true) + "Expansion" : Korean(static_cast<int>(dice.Between(1, 3)));
}

std::string NameMaker::HostName()
{
    for (;;) {
        std::string name;
        switch (dice.Weighted({40, 20, 20, 20})) {
        case 0: name = Word(true) + Extension(true); break;
        case 1: name = Korean(2) + " " + Word(true) + ".bin"; break;
        // A '#' inside a file line belongs to the name, unlike the one that starts a comment line.
        case 2: name = Word(true) + " # " + Word(true); break;
        default: name = Word(true) + "'s " + Word(true) + ".new"; break;
        }
        // In the manifest '>' ends the host name and blanks around it are decoration, so a name
        // with '>' or with a blank at either end could not be read back.
        if (name.find('>') == std::string::npos && name != "." && name != ".." && name.back() != ' ' && name.front() != ' ')
            return name;
    }
}
