#include "tools/update-media/set/MediumNames.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "tools/update-media/base/Cp949.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/MediaText.h"

namespace fs = std::filesystem;

namespace {

const std::string Replacement = "\xEF\xBF\xBD"; // U+FFFD: what Cp949ToUtf8 gives for a byte that is no character

// A letter in the case that Windows compares names in: the capital of each
// pair of the scripts that code page 949 writes. Hangul and Hanja have no
// case and stay as they are.
char32_t Folded(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return c - 0x20;
    if (c < 0x80)
        return c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) // Latin-1: à..þ, not ÷
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if (c == 0x131) // dotless i
        return U'I';
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) // Latin Extended-A: capital even, small odd
        return c & 1 ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) // here capital odd, small even
        return c & 1 ? c : c - 1;
    if (c == 0x3C2) // final sigma
        return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3C9) // Greek
        return c - 0x20;
    if (c >= 0x430 && c <= 0x44F) // Cyrillic
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    if (c >= 0x2170 && c <= 0x217F) // small Roman numerals
        return c - 0x10;
    if (c >= 0x24D0 && c <= 0x24E9) // circled small Latin letters
        return c - 0x1A;
    if (c >= 0xFF41 && c <= 0xFF5A) // full-width Latin
        return c - 0x20;
    return c;
}

// The components of a name, backslashes between them, as a path walk takes
// them: empty ones and "." dropped, ".." back one (never above the start).
std::vector<std::string> Components(const std::string& name)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto slash = name.find('\\', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string::npos)
            return parts;
        start = slash + 1;
    }
}

} // namespace

bool MediumNames::IsUtf8(const std::string& text)
{
    std::vector<char32_t> ignored;
    return DecodeUtf8(text, ignored);
}

bool MediumNames::CaseKey(const std::string& utf8Name, std::u32string& key)
{
    std::vector<char32_t> points;
    if (!DecodeUtf8(utf8Name, points))
        return false;
    key.clear();
    for (const char32_t c : points)
        key += Folded(c);
    return true;
}

bool MediumNames::Same(const std::string& hostName, const std::string& utf8Name)
{
    std::vector<char32_t> host, wanted;
    if (!DecodeUtf8(hostName, host) || !DecodeUtf8(utf8Name, wanted) || host.size() != wanted.size())
        return false;
    for (std::size_t i = 0; i < host.size(); ++i)
        if (Folded(host[i]) != Folded(wanted[i]))
            return false;
    return true;
}

std::string MediumNames::Find(const std::string& folder, const std::string& name)
{
    const std::string utf8 = Cp949ToUtf8(name);
    if (utf8.find(Replacement) != std::string::npos)
        return std::string();
    std::string path = folder;
    for (const std::string& part : Components(utf8)) {
        std::error_code error;
        if (fs::exists(fs::symlink_status(HostPath(path + "/" + part), error))) {
            path += "/" + part;
            continue;
        }
        std::vector<std::string> matches;
        for (fs::directory_iterator it(HostPath(path), error), end; !error && it != end; it.increment(error)) {
            const std::string present = Utf8Of(it->path().filename());
            if (Same(present, part))
                matches.push_back(present);
        }
        if (matches.empty())
            return std::string();
        path += "/" + *std::min_element(matches.begin(), matches.end());
    }
    return path;
}

std::string MediumNames::Shown(const std::string& hostName)
{
    if (IsUtf8(hostName))
        return hostName;
    const std::string cp949 = Cp949ToUtf8(hostName);
    if (cp949.find(Replacement) == std::string::npos)
        return cp949 + " (a name in code page 949 bytes, not UTF-8)";
    std::string shown;
    for (const char c : hostName) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            shown += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
            shown += escaped;
        }
    }
    return shown + " (a name that is not UTF-8)";
}
