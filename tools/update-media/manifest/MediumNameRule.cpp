#include "tools/update-media/manifest/MediumNameRule.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

#include "engine/info/FileEntry.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/format/DiskPlan.h"
#include "tools/update-media/format/FatName.h"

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

std::string FolderOf(const std::string& form)
{
    const auto slash = form.rfind('\\');
    return slash == std::string::npos ? std::string() : form.substr(0, slash + 1);
}

// The n-th short name (from 1) that mtools gives the long names of one
// basis in a folder.
std::string NthTail(const std::string& first, int n)
{
    std::string name = first;
    for (int i = 1; i < n; ++i)
        name = FatName::NextTail(name);
    return name;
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
    // Any file may be split, and its parts are named after it.
    return IsPrintableAscii(last) && NameProblem(last).empty() && PartsStayPlain(last) ? last : std::string();
}

bool MediumNameRule::PartsStayPlain(const std::string& mediumName)
{
    return FileEntry::PartNamesStayInFolder(mediumName.c_str(), FileEntry::MaxDisks);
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

std::vector<std::string> MediumNameRule::Footprint(const std::string& name)
{
    std::vector<std::string> forms;
    for (const std::string& form : Forms(name)) {
        forms.push_back(form);
        if (form.find('\\') == std::string::npos)
            for (int part = 1; part <= MaxParts; ++part)
                forms.push_back(PartName(form, part));
    }
    std::sort(forms.begin(), forms.end());
    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
    return forms;
}

bool MediumNameRule::Free(const std::string& name) const
{
    for (const std::string& form : Forms(name))
        if (IsUpdatesOwn(form))
            return false;
    const std::vector<std::string> forms = Footprint(name);
    std::map<std::string, int> added; // the long forms of this name, by folder and short name
    for (const std::string& form : forms) {
        if (taken.count(form) > 0)
            return false;
        const std::string folder = FolderOf(form), last = form.substr(folder.size());
        if (!FatName::HasTail(last)) {
            if (tails.count(folder + last) > 0)
                return false;
            continue;
        }
        const std::string key = folder + FatName::ShortForm(last);
        const auto before = longNames.find(key);
        const std::string tail = folder + NthTail(FatName::ShortForm(last), (before == longNames.end() ? 0 : before->second) + ++added[key]);
        if (shortNames.count(tail) > 0)
            return false;
    }
    // A file lies whole or in parts, never both: its own forms never meet.
    return true;
}

void MediumNameRule::Take(const std::string& name)
{
    for (const std::string& form : Footprint(name))
        TakeForm(form);
}

void MediumNameRule::TakeForm(const std::string& form)
{
    if (!taken.insert(form).second)
        return;
    const std::string folder = FolderOf(form), last = form.substr(folder.size());
    if (!FatName::HasTail(last)) {
        shortNames.insert(folder + last);
        return;
    }
    const std::string key = folder + FatName::ShortForm(last);
    tails.insert(folder + NthTail(FatName::ShortForm(last), ++longNames[key]));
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
    // The name each file would take by itself, and which files would lie
    // under each form (a file to read is never packed nor split).
    std::vector<std::string> names(files.size());
    std::map<std::string, std::set<std::size_t>> lying; // form -> files (besides counted past the files)
    for (std::size_t i = 0; i < files.size(); ++i) {
        names[i] = files[i].mediumName.empty() ? PlainName(files[i].installName) : files[i].mediumName;
        if (!names[i].empty())
            for (const std::string& form : Footprint(names[i]))
                lying[form].insert(i);
    }
    for (std::size_t b = 0; b < besides.size(); ++b)
        lying[UpperAscii(besides[b])].insert(files.size() + b);
    // Files whose forms meet through short names: a short name among the
    // tails that the long names of a folder take.
    std::map<std::string, std::set<std::size_t>> groups; // folder and short name -> files with a long form there
    std::map<std::string, int> counts;
    std::map<std::string, std::string> tailGroup; // tail -> its group
    for (const auto& [form, owners] : lying) {
        const std::string folder = FolderOf(form), last = form.substr(folder.size());
        if (!FatName::HasTail(last))
            continue;
        const std::string key = folder + FatName::ShortForm(last);
        groups[key].insert(owners.begin(), owners.end());
        tailGroup[folder + NthTail(FatName::ShortForm(last), ++counts[key])] = key;
    }
    std::vector<bool> meets(files.size(), false);
    for (const auto& [form, owners] : lying) {
        const bool shared = owners.size() > 1;
        const auto tail = FatName::HasTail(form.substr(FolderOf(form).size())) ? tailGroup.end() : tailGroup.find(form);
        for (const std::size_t i : owners)
            if (i < files.size() && shared)
                meets[i] = true;
        if (tail == tailGroup.end())
            continue;
        // A file lies whole or in parts, never both: its own forms never meet.
        const std::set<std::size_t>& longOwners = groups[tail->second];
        const std::set<std::size_t>& shortOwners = owners;
        const bool others = owners.size() > 1 || std::any_of(longOwners.begin(), longOwners.end(),
                                                             [&](std::size_t i) { return shortOwners.count(i) == 0; });
        if (!others)
            continue;
        for (const std::size_t i : owners)
            if (i < files.size())
                meets[i] = true;
        for (const std::size_t i : longOwners)
            if (i < files.size())
                meets[i] = true;
    }
    // A file of a folder line gives way wherever it would meet another;
    // the maker's own lines keep their names (build refuses two that meet).
    std::vector<bool> made(files.size());
    MediumNameRule rule;
    for (const std::string& name : besides)
        rule.TakeForm(UpperAscii(name));
    for (std::size_t i = 0; i < files.size(); ++i) {
        made[i] = names[i].empty();
        if (!made[i] && files[i].FromFolderLine() && files[i].mediumName.empty()) {
            if (meets[i])
                made[i] = true;
            for (const std::string& form : Forms(names[i]))
                if (IsUpdatesOwn(form))
                    made[i] = true;
        }
        if (!made[i])
            rule.Take(names[i]);
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (made[i])
            names[i] = rule.Made(files[i].installName);
    return names;
}
