/*
 * Groups install names by folder, so that a maker is warned once for each folder and a name used
 * as both file and folder can be found. The constructor fills two maps keyed by folder names in
 * ASCII capitals, and the lookups must fold their names the same way.
 */
#include "tools/update-media/manifest/InstallFolders.h"

#include "tools/update-media/base/Cp949.h"
#include "tools/update-media/base/MediaText.h"

namespace {

std::string FolderOf(const std::string& name)
{
    // A plain byte search will do: no second byte of a code page 949 character is a backslash.
    const auto slash = name.rfind('\\');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

} // namespace

InstallFolders::InstallFolders(const std::vector<std::string>& installNames) : names(installNames)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string folder = FolderOf(names[i]);
        if (folder.empty())
            continue;
        // emplace leaves an existing entry alone, so first stays at the earliest name while files
        // counts every one.
        const auto [it, added] = folders.emplace(UpperAscii(folder), Folder{i, 0});
        ++it->second.files;
        // For A\B\X.DAT this enters A\B and then A, each with the first name found there.
        for (std::string outer = folder; !outer.empty(); outer = FolderOf(outer))
            within.emplace(UpperAscii(outer), i);
    }
}

std::size_t InstallFolders::FirstInside(std::size_t index) const
{
    const auto found = within.find(UpperAscii(names.at(index)));
    return found == within.end() ? std::string::npos : found->second;
}

std::string InstallFolders::WarningFor(std::size_t index) const
{
    const std::string folder = FolderOf(names.at(index));
    if (folder.empty())
        return std::string();
    // The constructor entered the folder of every name that has one, so at finds it.
    const Folder& found = folders.at(UpperAscii(folder));
    if (found.first != index)
        return std::string();
    const std::string others = found.files == 1 ? std::string(" goes") : " and " + Counted(found.files - 1, "more file", "more files") + " go";
    return Cp949ToUtf8(names[index]) + others + " into the folder " + Cp949ToUtf8(folder) +
           ", which the installation must already have: nothing makes folders";
}
