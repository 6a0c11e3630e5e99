/*
 * Turns a folder or a pattern into a sorted list of the regular files it stands for. The
 * constructor splits the path at its last slash: the part before it is the folder to read, the
 * part after it the pattern, and an empty pattern means the whole tree. Matches decides on names
 * in the one-folder case. Paths are handled as UTF-8 with '/' between folders, so results compare
 * as plain strings.
 */
#include "tools/update-media/manifest/FolderLine.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
const char* const Slashes = "/\\";
#else
const char* const Slashes = "/";
#endif

// ASCII alone, whatever the locale: bytes of longer UTF-8 characters pass unchanged.
char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The length of the UTF-8 character at text[i] (1 for a byte that is none).
std::size_t CharacterLength(const std::string& text, std::size_t i)
{
    // Counts the continuation bytes (binary 10xxxxxx) that follow, so that '?' and '*' step over
    // whole characters: the two bytes C3 A9 give 2.
    std::size_t length = 1;
    while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

std::string Generic(const fs::path& path)
{
    std::string text = Utf8Of(path);
#ifdef _WIN32
    std::replace(text.begin(), text.end(), '\\', '/');
#endif
    return text;
}

} // namespace

bool FolderLine::Is(const std::string& file)
{
    if (file.empty())
        return false;
    if (std::string(Slashes).find(file.back()) != std::string::npos)
        return true;
    const auto slash = file.find_last_of(Slashes);
    return file.find_first_of("*?", slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

std::string FolderLine::FolderPart(const std::string& file)
{
    const auto slash = file.find_last_of(Slashes);
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// On a mismatch the last '*' takes one character more and matching resumes behind it. With "*.dat"
// and "a.b.dat", the '.' at 1 fits but 'b' does not fit 'd', so the star grows until it holds
// "a.b" and the rest fits.
bool FolderLine::Matches(const std::string& pattern, const std::string& name)
{
    // Backtracking to the last '*' suffices: a later '*' takes over.
    std::size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += CharacterLength(name, n);
        } else if (p < pattern.size() && Folded(pattern[p]) == Folded(name[n])) {
            ++p;
            ++n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            starN += CharacterLength(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    // Stars left over match nothing: "a*" matches "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

FolderLine::FolderLine(const std::string& hostPath)
{
    const auto slash = hostPath.find_last_of(Slashes);
    const std::string folder = slash == std::string::npos ? std::string(".") : hostPath.substr(0, slash == 0 ? 1 : slash);
    const std::string pattern = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    if (folder.find_first_of("*?") != std::string::npos)
        throw MediaError("%s: only the last part of a FILE may hold '*' or '?'", hostPath.c_str());
    std::error_code error;
    if (!fs::is_directory(HostPath(folder), error))
        throw MediaError("%s: no such folder", folder.c_str());
    const fs::path root = HostPath(folder);
    auto take = [&](const fs::directory_entry& entry) {
        std::error_code ignored;
        // An entry whose type cannot be read counts as no regular file and is left out without an
        // error.
        if (entry.is_regular_file(ignored)) // through a link too; a folder never
            files.push_back(Generic(entry.path().lexically_relative(root)));
    };
    if (pattern.empty()) {
        // The iterator does not follow links to folders by default, so a link back up the tree
        // cannot make the walk endless.
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
            take(*it);
    } else {
        for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error))
            if (Matches(pattern, Utf8Of(it->path().filename())))
                take(*it);
    }
    // Failures to open the folder or to step on both end up here, so a list cut short is never
    // returned.
    if (error)
        throw MediaError("%s: cannot read the folder: %s", folder.c_str(), error.message().c_str());
    // Directory iterators promise no order; comparing std::string goes by unsigned bytes, the same
    // on every computer.
    std::sort(files.begin(), files.end());
}

std::string FolderLine::SameFileKey(const std::string& hostPath)
{
    // The path with every link followed: two hard links are two names, so
    // two install names, as on Windows.
    std::error_code error;
    const fs::path canonical = fs::canonical(HostPath(hostPath), error);
    return error ? std::string() : Generic(canonical);
}
