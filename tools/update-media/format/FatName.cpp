#include "tools/update-media/format/FatName.h"

#include <algorithm>

#include "tools/update-media/base/MediaText.h"

namespace {

constexpr std::size_t BaseLength = 8;
constexpr std::size_t ExtensionLength = 3;

// The characters that mtools lets stand in a short name as they are. It
// gives a name with any other character a long name, also the apostrophe,
// which DOS itself would take.
bool IsShortNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string("!#$%&()-@^_`{}~").find(c) != std::string::npos;
}

// Upper case alone, or lower case alone: the case that the entry's case
// flags can record for the part before the dot and for the one after it.
bool OneCase(const std::string& part)
{
    const bool upper = std::any_of(part.begin(), part.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    const bool lower = std::any_of(part.begin(), part.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return !(upper && lower);
}

// Up to 8 characters before the last dot and up to 3 after it (a dot that
// ends the name leaves no extension), each part in one case.
bool IsShortName(const std::string& name)
{
    const auto dot = name.rfind('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (base.empty() || base.size() > BaseLength || extension.size() > ExtensionLength)
        return false;
    if (!std::all_of(base.begin(), base.end(), IsShortNameChar) || !std::all_of(extension.begin(), extension.end(), IsShortNameChar))
        return false;
    return OneCase(base) && OneCase(extension);
}

std::string WithoutEndBlanks(std::string name)
{
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

// A part of a name as it goes into its 8.3 entry: its first count
// characters (a longer part loses the rest), blanks and dots among them
// dropped, letters in capitals, every character that a short name cannot
// hold made '_'. lossy is set when a character is lost or changed.
std::string Translated(const std::string& part, std::size_t count, bool& lossy)
{
    if (part.size() > count)
        lossy = true;
    std::string out;
    for (const char c : part.substr(0, count)) {
        if (c == ' ' || c == '.') {
            lossy = true;
        } else if (IsShortNameChar(c)) {
            out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        } else {
            out += '_';
            lossy = true;
        }
    }
    return out;
}

// A short name's numeric tail: '~' at tilde and the digits after it up to
// the end of the base; tilde is npos when the base ends in no tail.
struct Tail {
    std::size_t tilde = std::string::npos;
    unsigned long number = 0;
    unsigned long limit = 0; // 10 to the power of its digits
};

Tail TailOf(const std::string& base)
{
    Tail tail;
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (base[i] == '~') {
            tail = Tail{i, 0, 1};
        } else if (base[i] >= '0' && base[i] <= '9' && tail.tilde != std::string::npos) {
            tail.number = tail.number * 10 + static_cast<unsigned long>(base[i] - '0');
            tail.limit *= 10;
        } else {
            tail = Tail{};
        }
    }
    return tail;
}

// The base with the number written into [tilde, end): '~' and its last digits.
std::string WithTail(std::string base, std::size_t tilde, std::size_t end, unsigned long number)
{
    base.resize(std::max(base.size(), end), ' ');
    for (std::size_t at = end; at-- > tilde + 1;) {
        base[at] = static_cast<char>('0' + number % 10);
        number /= 10;
    }
    base[tilde] = '~';
    return base.substr(0, end);
}

std::string Joined(const std::string& base, const std::string& extension)
{
    return extension.empty() ? base : base + "." + extension;
}

void Split(const std::string& shortName, std::string& base, std::string& extension)
{
    const auto dot = shortName.find('.');
    base = shortName.substr(0, dot);
    extension = dot == std::string::npos ? std::string() : shortName.substr(dot + 1);
}

std::string MadeShort(const std::string& name, bool& lossy)
{
    const std::string written = WithoutEndBlanks(name);
    lossy = false;
    if (IsShortName(written)) {
        const auto dot = written.rfind('.');
        return Joined(UpperAscii(written.substr(0, dot)), dot == std::string::npos ? std::string() : UpperAscii(written.substr(dot + 1)));
    }
    const std::size_t lead = written.find_first_not_of(". ");
    const std::string rest = lead == std::string::npos ? std::string() : written.substr(lead);
    lossy = lead != 0;
    const auto dot = rest.rfind('.');
    std::string base = Translated(rest.substr(0, dot), BaseLength, lossy);
    const std::string extension = dot == std::string::npos ? std::string() : Translated(rest.substr(dot + 1), ExtensionLength, lossy);
    if (!lossy)
        return Joined(base, extension); // it differs from a short name in case alone
    const Tail tail = TailOf(base);
    if (tail.tilde != std::string::npos) // it ends in a tail already, which stays
        return Joined(WithTail(base, tail.tilde, base.size(), tail.number), extension);
    const std::size_t tilde = std::min(base.size(), BaseLength - 2);
    return Joined(WithTail(base, tilde, tilde + 2, 1), extension);
}

} // namespace

int FatName::Entries(const std::string& name)
{
    if (name == "." || name == "..")
        return 1;
    const std::string written = WithoutEndBlanks(name);
    if (IsShortName(written))
        return 1;
    return 1 + static_cast<int>((Utf16Length(written) + 12) / 13);
}

std::string FatName::ShortForm(const std::string& name)
{
    bool lossy;
    return MadeShort(name, lossy);
}

bool FatName::HasTail(const std::string& name)
{
    bool lossy;
    MadeShort(name, lossy);
    return lossy;
}

std::string FatName::NextTail(const std::string& shortName)
{
    std::string base, extension;
    Split(shortName, base, extension);
    const Tail tail = TailOf(base);
    if (tail.tilde == std::string::npos)
        return shortName;
    const unsigned long number = tail.number + 1;
    std::size_t tilde = tail.tilde, end = base.size();
    if (number == tail.limit) { // one digit more: into the base, or past its end
        if (end >= BaseLength)
            --tilde;
        else
            ++end;
    }
    return Joined(WithTail(base, tilde, end, number), extension);
}

bool FatName::MayBeShortNameOf(const std::string& written, const std::string& name)
{
    const std::string upper = UpperAscii(written);
    if (!IsShortName(upper) || !HasTail(name))
        return false;
    std::string base, extension, longBase, longExtension;
    Split(upper, base, extension);
    const Tail tail = TailOf(base);
    if (tail.tilde == std::string::npos || tail.tilde == 0 || tail.limit == 1)
        return false;
    Split(ShortForm(name), longBase, longExtension);
    const std::string basis = longBase.substr(0, TailOf(longBase).tilde);
    return extension == longExtension && base.substr(0, tail.tilde) == basis.substr(0, BaseLength - (base.size() - tail.tilde));
}
