/*
 * Gathers the names a set already uses, in capitals and in FAT short form, and hands out numbered
 * folder names that meet none of them.
 */
#include "tools/update-media/build/SubfolderNames.h"

#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/format/DiskPlan.h"
#include "tools/update-media/format/FatName.h"
#include "tools/update-media/manifest/MediumNameRule.h"

namespace {

std::string FirstPart(const std::string& name) { return name.substr(0, name.find('\\')); }

} // namespace

SubfolderNames::SubfolderNames(const std::vector<SourceFile>& sources, const std::vector<ReadmeFile>& readmes)
{
    for (const SourceFile& source : sources) {
        for (const std::string& name : {source.baseName, PackedName(source.baseName), source.mediumName})
            Take(FirstPart(name));
        // Whether a file will be split is not known here, so the names of all its possible parts
        // are reserved.
        if (source.mediumName.find('\\') == std::string::npos)
            for (int i = 1; i <= MaxParts; ++i)
                Take(PartName(source.mediumName, i));
    }
    for (const ReadmeFile& readme : readmes)
        Take(readme.file->mediumName);
}

void SubfolderNames::Take(const std::string& name)
{
    taken.insert(UpperAscii(name));
    taken.insert(FatName::ShortForm(name));
}

bool SubfolderNames::Free(const std::string& name) const
{
    return taken.count(name) == 0 && !MediumNameRule::IsUpdatesOwn(name) && NameProblem(name).empty();
}

// Extends the list only as far as asked. If SUB1 is taken, Name(1) gives SUB2 and Name(2) goes on
// from SUB3; n must be at least 1.
std::string SubfolderNames::Name(int n)
{
    while (static_cast<int>(given.size()) < n) {
        std::string name;
        do
            name = "SUB" + std::to_string(next++);
        while (!Free(name));
        given.push_back(name);
    }
    return given[static_cast<std::size_t>(n - 1)];
}
