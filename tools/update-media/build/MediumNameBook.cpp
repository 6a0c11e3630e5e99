#include "tools/update-media/build/MediumNameBook.h"

#include <algorithm>

#include "tools/update-media/base/Cp949.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaText.h"

namespace {

bool IsReservedName(const std::string& upper)
{
    if (upper == "CORVELL.EXE" || upper == "BREVANT.BIN" || upper == "CORVELL.FIX")
        return true;
    // a disk marker: DISK, digits, .FIX
    if (upper.size() < 9 || upper.compare(0, 4, "DISK") != 0 || upper.compare(upper.size() - 4, 4, ".FIX") != 0)
        return false;
    const std::string digits = upper.substr(4, upper.size() - 8);
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void MediumNameBook::Add(const std::string& name, const SourceFile& source)
{
    const std::string upper = UpperAscii(name);
    if (IsReservedName(upper))
        throw MediaError("%s%s would lie on the medium as %s, a name that the update itself uses: give it another medium name",
                         source.where.c_str(), Cp949ToUtf8(source.file->installName).c_str(), name.c_str());
    if (auto it = names.find(upper); it != names.end())
        Collide(name, *it->second, source);
    names[upper] = &source;
    for (auto slash = upper.find('\\'); slash != std::string::npos; slash = upper.find('\\', slash + 1))
        folders[upper.substr(0, slash)] = &source;
    if (auto it = folders.find(upper); it != folders.end())
        throw MediaError("%s%s lies where line %d needs a folder of that name on the medium", source.where.c_str(), name.c_str(),
                         it->second->file->line);
    for (const auto& folder : folders)
        if (auto it = names.find(folder.first); it != names.end())
            throw MediaError("%sthe folder %s on the medium is also the name of the file on line %d", folder.second->where.c_str(),
                             folder.first.c_str(), it->second->file->line);
}

void MediumNameBook::Collide(const std::string& name, const SourceFile& first, const SourceFile& second)
{
    std::string hint = "give one of them another medium name";
    if (first.packed || second.packed)
        hint += ", or mark one 'no' so that it is not packed";
    throw MediaError("%s%s (line %d) and %s (line %d) would both lie on the medium as %s: %s", second.where.c_str(),
                     Cp949ToUtf8(first.file->installName).c_str(), first.file->line, Cp949ToUtf8(second.file->installName).c_str(),
                     second.file->line, name.c_str(), hint.c_str());
}
