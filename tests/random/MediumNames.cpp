/*
 * Works out the names a file can have on the medium and keeps the book that tells whether two
 * files would meet there. Default, Packed and Part derive names, Fits compares a found name with
 * an expected one, and ShortOf and MayBeShortOf deal with 8.3 short names. The book stores
 * upper-case roots from which a file's packed name and part names follow by adding digits and '_',
 * so Clashes needs no list of parts. A caller must ask Clashes before Add, since a name already in
 * the book meets itself.
 */
#include "tests/random/MediumNames.h"

#include <algorithm>

#include "tests/random/NameMaker.h"

namespace {

bool PrintableAscii(const std::string& text)
{
    // Bytes above 0x7F fail whether char is signed (they are negative, below 0x20) or unsigned
    // (above 0x7E).
    for (char c : text)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

// b is a followed by nothing but digits and '_': a part name, a packed
// name or the name itself.
bool Extends(const std::string& a, const std::string& b)
{
    if (b.compare(0, a.size(), a) != 0)
        return false;
    for (std::size_t i = a.size(); i < b.size(); ++i)
        if (!(b[i] >= '0' && b[i] <= '9') && b[i] != '_')
            return false;
    return true;
}

} // namespace

std::string MediumNames::Default(const std::string& installName, bool made)
{
    const std::string last = installName.substr(installName.rfind('\\') == std::string::npos ? 0 : installName.rfind('\\') + 1);
    if (PrintableAscii(last) && !made)
        return last;
    std::string extension;
    const auto dot = last.rfind('.');
    // The four characters include the dot. A Korean name ending in .TXT gives F*******.TXT; one
    // ending in .HTML gives F******* alone.
    if (dot != std::string::npos && last.size() - dot <= 4 && PrintableAscii(last.substr(dot)))
        extension = last.substr(dot);
    return "F*******" + extension;
}

bool MediumNames::IsMade(const std::string& name) { return name.compare(0, 8, "F*******") == 0; }

bool MediumNames::Fits(const std::string& expected, const std::string& name)
{
    if (!IsMade(expected))
        return name == expected;
    // The size is compared first, so that name has at least the eight characters read here and
    // below. The extension must agree in letter case too.
    if (name.size() != expected.size() || name[0] != 'F' || name.compare(8, std::string::npos, expected, 8, std::string::npos) != 0)
        return false;
    for (std::size_t i = 1; i < 8; ++i)
        if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'A' && name[i] <= 'F')))
            return false;
    return true;
}

std::string MediumNames::Packed(const std::string& name)
{
    if (!name.empty() && name.back() == '_')
        return name;
    const auto slash = name.rfind('\\');
    const auto dot = name.rfind('.');
    // A dot in a folder's name is no extension: A.B\FILE packs to A.B\FILE_.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    // X.C becomes X.C_ and README becomes README_, while X.DAT becomes X.DA_ and X.HTML becomes
    // X.HTM_.
    if (!hasExtension || name.size() - dot - 1 < 3)
        return name + "_";
    return name.substr(0, name.size() - 1) + "_";
}

std::string MediumNames::Part(const std::string& name, int i)
{
    // The number goes before the '_', so that a part still ends as a packed name does: part 2 of
    // X.DA_ is X.DA2_, that of X.DAT is X.DAT2.
    if (!name.empty() && name.back() == '_')
        return name.substr(0, name.size() - 1) + std::to_string(i) + "_";
    return name + std::to_string(i);
}

std::string MediumNames::ShortOf(const std::string& name)
{
    const auto dot = name.find('.');
    const std::string stem = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    const auto alphanumeric = [](const std::string& text) {
        for (char c : text)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                return false;
        return true;
    };
    // A second dot would lie in the extension and fail the test there. A name that already fits
    // 8.3 needs no short name, but one side too long is enough: a.html gives A~1.HTM.
    if (stem.empty() || !alphanumeric(stem) || !alphanumeric(extension) || (dot != std::string::npos && extension.empty()) ||
        (stem.size() <= 8 && extension.size() <= 3))
        return std::string();
    return NameMaker::Upper(stem.substr(0, 6)) + "~1" + (extension.empty() ? std::string() : "." + NameMaker::Upper(extension.substr(0, 3)));
}

namespace {

bool ShortChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::string("!#$%&()-@^_`{}~").find(c) != std::string::npos;
}

// The first count characters of a part as a short name holds them: blanks
// and dots dropped, capitals, any other character '_'; lossy when one
// is lost or changed.
std::string ShortPart(const std::string& part, std::size_t count, bool& lossy)
{
    // Only ever turned on, so that one flag can gather the losses of base and extension over two
    // calls.
    lossy = lossy || part.size() > count;
    std::string out;
    for (char c : part.substr(0, count)) {
        if (c == ' ' || c == '.')
            lossy = true;
        else if (ShortChar(c))
            out += NameMaker::Upper(std::string(1, c));
        else {
            out += '_';
            lossy = true;
        }
    }
    return out;
}

// True for README and readme, false for Readme; an empty part passes.
bool OneCase(const std::string& part)
{
    return NameMaker::Upper(part) == part || std::none_of(part.begin(), part.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

} // namespace

bool MediumNames::MayBeShortOf(const std::string& written, const std::string& name)
{
    const std::string upper = NameMaker::Upper(written);
    const auto dot = upper.find('.');
    const std::string base = upper.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : upper.substr(dot + 1);
    const auto tilde = base.rfind('~');
    // Takes only the form BASIS~N.EXT: something before the last '~', nothing but digits after it,
    // and at most 8 and 3 characters.
    if (base.size() > 8 || extension.size() > 3 || extension.find('.') != std::string::npos || tilde == std::string::npos ||
        tilde == 0 || tilde + 1 == base.size() || base.find_first_not_of("0123456789", tilde + 1) != std::string::npos ||
        !std::all_of(upper.begin(), upper.end(), [](char c) { return c == '.' || ShortChar(c); }))
        return false;

    std::string own = name;
    own.erase(own.find_last_not_of(' ') + 1);
    const auto ownDot = own.rfind('.');
    const std::string ownBase = own.substr(0, ownDot), ownExtension = ownDot == std::string::npos ? std::string() : own.substr(ownDot + 1);
    const auto allShort = [](const std::string& part) { return std::all_of(part.begin(), part.end(), ShortChar); };
    if (!ownBase.empty() && ownBase.size() <= 8 && ownExtension.size() <= 3 && allShort(ownBase) && allShort(ownExtension) &&
        OneCase(ownBase) && OneCase(ownExtension))
        return false; // an 8.3 name itself
    // Dots and blanks at the start do not count towards the short name, but dropping them is a
    // loss: .profile has the basis PROFILE and so needs a number.
    const auto lead = own.find_first_not_of(". ");
    const std::string rest = lead == std::string::npos ? std::string() : own.substr(lead);
    bool lossy = lead != 0;
    const auto restDot = rest.rfind('.');
    std::string basis = ShortPart(rest.substr(0, restDot), 8, lossy);
    const std::string ownShortExtension = restDot == std::string::npos ? std::string() : ShortPart(rest.substr(restDot + 1), 3, lossy);
    if (!lossy)
        return false; // differs from a short name in case alone
    // "~N" takes its room from the eight characters: ~1 leaves six for the basis, ~10 five. So
    // LONGF~10.TXT may stand for longfilename.txt, while LONGFI~1.TXT needs all six.
    basis = basis.substr(0, std::min<std::size_t>(6, 8 - (base.size() - tilde)));
    return extension == ownShortExtension && base.substr(0, tilde) == basis;
}

std::string MediumNames::LongPlain(std::uint64_t raw)
{
    static const char* const extensions[] = {".txt", ".dat", ".wav", ""};
    std::string name;
    // From 9 to 14 letters, more than the eight of a short name, so that ShortOf does not return
    // empty. Each choice then divides its share out of raw; raw 0 gives aaaaaaaaa.txt.
    const std::size_t letters = 9 + raw % 6;
    raw /= 6;
    for (std::size_t i = 0; i < letters; ++i, raw /= 26)
        name += static_cast<char>('a' + raw % 26);
    return name + extensions[raw % 4];
}

std::vector<std::string> MediumNames::Roots(const std::string& name)
{
    const std::string packed = Packed(name);
    // X.DAT has the roots X.DAT and X.DA: plain parts such as X.DAT2 extend the first, packed ones
    // such as X.DA2_ the second. X.DAX shares the root X.DA, so the two clash although their plain
    // names differ.
    return {NameMaker::Upper(name), NameMaker::Upper(packed.substr(0, packed.size() - 1))};
}

bool MediumNames::Clashes(const std::string& name) const { return Clashes(name, std::string()); }

bool MediumNames::Clashes(const std::string& name, const std::string& beside) const
{
    // Set aside by their text, not by owner: an equal root that another file put in the book is
    // skipped as well.
    const std::vector<std::string> aside = beside.empty() ? std::vector<std::string>() : Roots(beside);
    std::vector<std::string> mine = Roots(name);
    // Each folder on the way counts as a name, so DATA\X.DAT meets a file DATA.
    for (auto slash = name.find('\\'); slash != std::string::npos; slash = name.find('\\', slash + 1))
        mine.push_back(NameMaker::Upper(name.substr(0, slash)));
    // Tested both ways, since either name may be the longer: X.DAT2 meets a later X.DAT as well as
    // an earlier one.
    for (const std::string& a : mine)
        for (const std::string& b : roots)
            if ((Extends(a, b) || Extends(b, a)) && std::find(aside.begin(), aside.end(), b) == aside.end())
                return true;
    return false;
}

void MediumNames::Add(const std::string& name)
{
    for (const std::string& root : Roots(name))
        roots.push_back(root);
    for (auto slash = name.find('\\'); slash != std::string::npos; slash = name.find('\\', slash + 1))
        roots.push_back(NameMaker::Upper(name.substr(0, slash)));
}

std::string MediumNames::Spelling(const std::string& folder)
{
    // The first spelling wins: after Data, DATA comes back as Data. Add does not fill this list,
    // so a folder becomes known only through this call.
    for (const std::string& known : folders)
        if (NameMaker::Upper(known) == NameMaker::Upper(folder))
            return known;
    folders.push_back(folder);
    return folder;
}
