/*
 * Settles the names in passes over the files. The first finds the name each file would take by
 * itself and counts how many would lie under each form of it, the next decides which files keep
 * theirs, and the last draws made names for the rest. Made names come last because they must avoid
 * every kept name, whichever line it stands on. Comparisons run in capitals over both the plain
 * and the packed form.
 */
#include "tools/update-media/manifest/MediumNameRule.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/format/DiskPlan.h"

namespace {

std::string LastPart(const std::string& name)
{
    // A byte search is enough: no second byte of a code page 949 character equals the backslash,
    // 0x5C.
    const auto slash = name.rfind('\\');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The name and its packed form, in capitals.
std::set<std::string> Forms(const std::string& name)
{
    // A set, so a name that equals its own packed form counts once and does not seem to meet
    // itself.
    return {UpperAscii(name), UpperAscii(PackedName(name))};
}

constexpr unsigned MadeNumbers = 0x10000000; // seven hex digits

} // namespace

std::string MediumNameRule::Extension(const std::string& name)
{
    // The 4 includes the dot: ".TXT" is kept, ".HTML" (5) gives an empty extension.
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && name.size() - dot <= 4 && IsPrintableAscii(name.substr(dot)))
        return name.substr(dot);
    return std::string();
}

std::string MediumNameRule::PlainName(const std::string& installName)
{
    const std::string last = LastPart(installName);
    return IsPrintableAscii(last) && NameProblem(last).empty() ? last : std::string();
}

bool MediumNameRule::IsUpdatesOwn(const std::string& name)
{
    const std::string upper = UpperAscii(name);
    if (upper == "CORVELL.EXE" || upper == "BREVANT.BIN" || upper == "CORVELL.FIX")
        return true;
    // Nine characters is the shortest match, DISK1.FIX. The test comes first because the
    // subtraction would wrap on a shorter name.
    if (upper.size() < 9 || upper.compare(0, 4, "DISK") != 0 || upper.compare(upper.size() - 4, 4, ".FIX") != 0)
        return false;
    return std::all_of(upper.begin() + 4, upper.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
}

unsigned MediumNameRule::MadeNumber(const std::string& installName)
{
    // FNV-1a, 32 bits, folded to 28.
    std::uint32_t hash = 2166136261u;
    for (const char c : UpperAscii(installName)) {
        // Without the cast, bytes above 0x7F could be sign-extended and change the number.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    // Folds the top four bits into the lowest four, then keeps 28: 0xA0000001 gives 0x000000B.
    return (hash ^ (hash >> 28)) % MadeNumbers;
}

bool MediumNameRule::Free(const std::string& name) const
{
    for (const std::string& form : Forms(name))
        if (IsUpdatesOwn(form) || taken.count(form) > 0)
            return false;
    return true;
}

void MediumNameRule::Take(const std::string& name)
{
    for (const std::string& form : Forms(name))
        taken.insert(form);
}

std::string MediumNameRule::Made(const std::string& installName)
{
    const std::string extension = Extension(LastPart(installName));
    // Ends at the first free number, wrapping to 0 after the highest; the names taken are far
    // fewer than the numbers.
    for (unsigned number = MadeNumber(installName);; number = (number + 1) % MadeNumbers) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "F%07X", number);
        const std::string name = stem + extension;
        if (Free(name)) {
            Take(name);
            return name;
        }
    }
}

std::vector<std::string> MediumNameRule::Names(const std::vector<ManifestFile>& files, const std::vector<std::string>& besides)
{
    // The name each file would take by itself, and how many files would
    // lie under each form.
    std::vector<std::string> names(files.size());
    std::map<std::string, int> lying;
    for (std::size_t i = 0; i < files.size(); ++i) {
        names[i] = files[i].mediumName.empty() ? PlainName(files[i].installName) : files[i].mediumName;
        if (!names[i].empty())
            for (const std::string& form : Forms(names[i]))
                ++lying[form];
    }
    // A file of a folder line gives way wherever it would meet another;
    // the maker's own lines keep their names (build refuses two that meet).
    std::vector<bool> made(files.size());
    MediumNameRule rule;
    for (const std::string& name : besides) {
        rule.taken.insert(UpperAscii(name)); // never packed
        ++lying[UpperAscii(name)];
    }
    // Decides by the finished counts, not by what is taken so far, so both A\README.TXT and
    // B\README.TXT (count 2) give way, whatever their order.
    for (std::size_t i = 0; i < files.size(); ++i) {
        made[i] = names[i].empty();
        if (!made[i] && files[i].FromFolderLine() && files[i].mediumName.empty())
            for (const std::string& form : Forms(names[i]))
                if (lying[form] > 1 || IsUpdatesOwn(form))
                    made[i] = true;
        if (!made[i])
            rule.Take(names[i]);
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (made[i])
            names[i] = rule.Made(files[i].installName);
    return names;
}
