// Short (8.3) paths of the stand-in's files, by the rule in files.h.
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "standin/control.h"
#include "standin/internal.h"
#include "standin/own_work.h"
#include "standin/windows.h"

namespace standin {
namespace {

// Takes an unsigned char because plain char may be signed, and a byte such as 0xB0 would then be
// negative and fall below 0x81.
bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The length of the character that starts at text[at]: 2 for a lead byte
// with its trail, else 1.
std::size_t CharLength(const std::string& text, std::size_t at)
{
    // A lead byte that ends the text counts as one byte, so a walk in steps of CharLength cannot
    // pass the end.
    return IsLead(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// Changes single-byte a to z only. A trail byte may have the value of a letter, as in 0x81 0x61,
// so both bytes of such a character are copied untouched.
std::string Upper(const std::string& text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharLength(text, at);
        if (length == 1 && text[at] >= 'a' && text[at] <= 'z')
            out += static_cast<char>(text[at] - 'a' + 'A');
        else
            out.append(text, at, length);
        at += length;
    }
    return out;
}

// The first characters of text that fit in bytes.
std::string Cut(const std::string& text, std::size_t bytes)
{
    // Stops before a two-byte character that would cross the limit: five letters and then such a
    // character, cut to 6, give 5 bytes.
    std::size_t at = 0;
    while (at < text.size() && at + CharLength(text, at) <= bytes)
        at += CharLength(text, at);
    return text.substr(0, at);
}

bool IsShortName(const std::string& name)
{
    // Both would fail the tests below, one for its empty base and the other for its second dot.
    if (name == "." || name == "..")
        return true;
    std::size_t dot = std::string::npos;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = CharLength(name, at);
        if (length == 1) {
            const unsigned char c = static_cast<unsigned char>(name[at]);
            if (c == '.') {
                if (dot != std::string::npos)
                    return false;
                dot = at;
            } else if (c <= ' ' || std::strchr("\"+,;=[]*?<>|:", c) != nullptr) {
                // Blanks and control characters end here too. Testing them first keeps a zero byte
                // away from strchr, which would match it with the list's own terminator.
                return false;
            }
        }
        at += length;
    }
    // Lengths are in bytes, so four two-byte characters fill the base. "NAME." fails for its empty
    // extension and ".abc" for its empty base.
    const std::size_t base = dot == std::string::npos ? name.size() : dot;
    const std::size_t extension = dot == std::string::npos ? 0 : name.size() - dot - 1;
    return base >= 1 && base <= 8 && extension <= 3 && (dot == std::string::npos || extension >= 1);
}

// A long name's characters as a short name keeps them.
std::string Cleaned(const std::string& text)
{
    // Blanks and dots vanish while the characters + , ; = [ ] turn into underscores: "my file+1"
    // becomes "MYFILE_1".
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharLength(text, at);
        const char c = text[at];
        if (length == 2)
            out.append(text, at, 2);
        else if (std::strchr("+,;=[]", c) != nullptr)
            out += '_';
        else if (c != ' ' && c != '.')
            out += c;
        at += length;
    }
    return Upper(out);
}

// A long name's base (at most 6 bytes) and extension (at most 3).
struct Shortened {
    // Both parts are already cleaned and cut, so equal values mean that two long names share one
    // series of numbers.
    std::string base, extension;
    bool operator==(const Shortened& other) const { return base == other.base && extension == other.extension; }
};

Shortened Shorten(const std::string& name)
{
    // The last dot divides the name, and a leading dot alone does not: "archive.tar.gz" gives
    // ARCHIV and GZ, ".profile" gives PROFIL without an extension.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {Cut(Cleaned(name), 6), ""};
    return {Cut(Cleaned(name.substr(0, dot)), 6), Cut(Cleaned(name.substr(dot + 1)), 3)};
}

std::string ShortName(const Shortened& name, unsigned n)
{
    // The base gives way as the number grows, to keep base and tail within 8 bytes: LONGNA~1, but
    // LONGN~10.
    const std::string tail = "~" + std::to_string(n);
    std::string text = Cut(name.base, std::min<std::size_t>(6, 8 - tail.size())) + tail;
    if (!name.extension.empty())
        text += "." + name.extension;
    return text;
}

std::vector<std::string> Entries(const std::string& hostFolder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(hostFolder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            names.push_back(entry->d_name);
        ::closedir(dir);
    }
    // readdir promises no order, and ShortComponent hands out numbers by position. Sorting makes
    // the same folder contents give the same short names on each call.
    std::sort(names.begin(), names.end());
    return names;
}

// The short name of the component name in a host folder.
std::string ShortComponent(const std::string& hostFolder, const std::string& name)
{
    if (IsShortName(name))
        return Upper(name);
    const std::vector<std::string> entries = Entries(hostFolder);
    // The name as the folder holds it (names are found without regard to case).
    std::string stored = name;
    for (const std::string& entry : entries)
        if (lstrcmpiA(entry.c_str(), name.c_str()) == 0) {
            stored = entry;
            // A host folder may hold names that differ only in case. The exact one wins; without
            // it the last match in sorted order is kept.
            if (entry == name)
                break;
        }
    // Names that are short already keep their own form, so a generated name must step around them.
    // They are upper-cased to compare equal with what ShortName builds.
    std::vector<std::string> taken;
    for (const std::string& entry : entries)
        if (IsShortName(entry))
            taken.push_back(Upper(entry));
    const Shortened shortened = Shorten(stored);
    // Replays the numbering of the whole series up to the wanted entry. With "long name one.txt",
    // "long name two.txt" and a real "longna~1.txt", the first gets LONGNA~2.TXT and the second
    // LONGNA~3.TXT.
    unsigned n = 1;
    for (const std::string& entry : entries) {
        if (IsShortName(entry) || !(Shorten(entry) == shortened))
            continue;
        while (std::find(taken.begin(), taken.end(), ShortName(shortened, n)) != taken.end())
            ++n;
        if (entry == stored)
            return ShortName(shortened, n);
        ++n;
    }
    // Reached when the listing does not hold the name, for instance because the folder could not
    // be read.
    return ShortName(shortened, n);
}

} // namespace

std::string LongNameOfShort(const std::string& hostFolder, const std::string& name)
{
    if (name.find('~') == std::string::npos || !IsShortName(name))
        return std::string();
    const std::string wanted = Upper(name);
    for (const std::string& entry : Entries(hostFolder))
        if (entry != "." && entry != ".." && !IsShortName(entry) && ShortComponent(hostFolder, entry) == wanted)
            return entry;
    return std::string();
}

} // namespace standin

using namespace standin;

DWORD WINAPI GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD size)
{
    const standin::OwnWork own;
    if (ShouldFail("GetShortPathNameA", longPath != nullptr ? longPath : ""))
        return 0;
    if (longPath == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string path = longPath;
    const std::string host = Resolve(longPath);
    struct stat info;
    if (host.empty() || ::stat(host.c_str(), &info) != 0) {
        // The error depends on the parent: if that exists, only the last component is missing and
        // the file error fits; otherwise the path error does.
        const std::size_t slash = host.rfind('/');
        const bool parent = slash != std::string::npos && ::stat(host.substr(0, slash).c_str(), &info) == 0;
        SetLastError(host.empty() || !parent ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return 0;
    }

    std::string result;
    std::size_t at = 0;
    // The drive prefix is copied as given, including the case of its letter.
    if (path.size() >= 2 && path[1] == ':') {
        result = path.substr(0, 2);
        at = 2;
    }
    while (at < path.size()) {
        // Separators are copied one at a time, so forward slashes and doubled or trailing
        // separators survive.
        if (IsSeparator(path[at])) {
            result += path[at++];
            continue;
        }
        std::size_t end = at;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        // The folder that holds this component: the path up to it.
        const std::string folder = Resolve(path.substr(0, at).c_str());
        // The folder comes from the caller's path and not from the result so far, so the lookup
        // does not depend on generated names.
        result += ShortComponent(folder, path.substr(at, end - at));
        at = end;
    }
    // The two results differ by the terminating zero: for 11 characters, a size of 11 returns 12
    // and writes nothing, while a size of 12 returns 11.
    if (result.size() + 1 > size)
        return static_cast<DWORD>(result.size() + 1);
    std::memcpy(shortPath, result.c_str(), result.size() + 1);
    return static_cast<DWORD>(result.size());
}
