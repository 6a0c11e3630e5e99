/*
 * Finds names that cannot share a medium, where names compare without regard to ASCII case. Add
 * enters files one at a time and throws at the first conflict with a file or folder entered
 * before; the folders are derived from the files' own paths. Both maps use the name in capitals as
 * key and keep the written spelling and its owner, so a message can point to both manifest lines.
 * CheckShortNames looks at the whole collection and is therefore called after the last Add.
 */
#include "tools/update-media/build/MediumNameBook.h"

#include "tools/update-media/base/Cp949.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/format/FatName.h"
#include "tools/update-media/manifest/MediumNameRule.h"

void MediumNameBook::Add(const std::string& name, const SourceFile& source)
{
    // The owner keeps the name of the whole file apart from the name being entered, which may be
    // that of a part, and whether it is packed, which decides the advice in Collide.
    Add(name, Owner{source.where, source.file->line, Cp949ToUtf8(source.file->installName), source.mediumName, source.packed});
}

void MediumNameBook::Add(const ReadmeFile& readme)
{
    Add(readme.file->mediumName,
        Owner{readme.where, readme.file->line, "the file to read " + readme.file->writtenPath, readme.file->mediumName, false});
}

void MediumNameBook::Add(const std::string& name, const Owner& owner)
{
    const std::string upper = UpperAscii(name);
    if (MediumNameRule::IsUpdatesOwn(name))
        throw MediaError("%s%s would lie on the medium as %s, a name that the update itself uses: give it another medium name",
                         owner.where.c_str(), owner.shown.c_str(), name.c_str());
    // Collide throws, so the assignment below never replaces an earlier owner.
    if (auto it = names.find(upper); it != names.end())
        Collide(name, it->second.owner, owner);
    names[upper] = Entry{name, owner};
    // Enters the folders of this name first; the two tests below rely on them being in the map.
    CheckFolderSpelling(name, owner);
    // The new file has the name of a folder that an earlier file needs: "data\a.txt" came first
    // and now "DATA" is to be a file.
    if (auto it = folders.find(upper); it != folders.end())
        throw MediaError("%s%s lies where line %d needs a folder of that name on the medium", owner.where.c_str(), name.c_str(),
                         it->second.owner.line);
    // The opposite order: "DATA" was entered as a file and the new name "data\a.txt" has just
    // added the folder DATA.
    for (const auto& folder : folders)
        if (auto it = names.find(folder.first); it != names.end())
            throw MediaError("%sthe folder %s on the medium is also the name of the file on line %d", folder.second.owner.where.c_str(),
                             folder.first.c_str(), it->second.owner.line);
}

// A FAT disk holds one folder for names that differ in case alone.
void MediumNameBook::CheckFolderSpelling(const std::string& name, const Owner& owner)
{
    // Visits each leading folder in turn: "a\b\c.txt" gives "a" and then "a\b". The last piece is
    // the file itself and is not entered.
    for (auto slash = name.find('\\'); slash != std::string::npos; slash = name.find('\\', slash + 1)) {
        const std::string folder = name.substr(0, slash);
        // emplace leaves an existing entry alone, so the first spelling stays the reference. After
        // "Data\a.txt", the name "DATA\b.txt" finds the key DATA with the path "Data" and is
        // refused.
        const auto [it, added] = folders.emplace(UpperAscii(folder), Entry{folder, owner});
        if (!added && it->second.path != folder)
            throw MediaError("%s%s (line %d) and %s (line %d) write one folder in two ways, %s and %s: a FAT disk holds one folder "
                             "for both, as names compare without regard to case; write the folder alike in both",
                             owner.where.c_str(), name.c_str(), owner.line, it->second.owner.mediumName.c_str(),
                             it->second.owner.line, folder.c_str(), it->second.path.c_str());
    }
}

void MediumNameBook::CheckShortNames() const
{
    // Every file and folder, by the folder it lies in.
    std::map<std::string, std::map<std::string, Entry>> entriesIn; // folder in capitals -> name in capitals -> entry
    // The parent is the part before the last backslash, or empty for the root. Short names only
    // compete inside one folder, so each parent gets its own map.
    auto add = [&](const std::string& path, const Owner& owner) {
        const auto slash = path.rfind('\\');
        const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
        entriesIn[UpperAscii(parent)].emplace(UpperAscii(path), Entry{path, owner});
    };
    for (const auto& [upper, name] : names)
        add(name.path, name.owner);
    for (const auto& [upper, folder] : folders)
        add(folder.path, folder.owner);

    for (const auto& [parent, entries] : entriesIn) {
        // The short names that the long names take, each the first that no
        // long name before it took: whatever the order of copying, a short
        // name among these would meet one.
        std::map<std::string, const Entry*> taken;
        // First pass: only names whose short form carries a numbered tail. Each moves on to the
        // next tail until it finds one that is free, so two long names never share an entry.
        for (const auto& [upper, entry] : entries) {
            // Without a backslash rfind gives npos, and adding 1 wraps to 0, so the whole path is
            // taken as the name.
            const std::string last = entry.path.substr(entry.path.rfind('\\') + 1);
            if (!FatName::HasTail(last))
                continue;
            std::string shortName = FatName::ShortForm(last);
            while (taken.count(shortName) != 0)
                shortName = FatName::NextTail(shortName);
            taken[shortName] = &entry;
        }
        // Second pass: the names that need no tail. They were not entered in taken, so a hit here
        // is another entry of the folder, one whose generated short name equals this plain name.
        for (const auto& [upper, entry] : entries) {
            const std::string last = entry.path.substr(entry.path.rfind('\\') + 1);
            if (FatName::HasTail(last))
                continue;
            const auto it = taken.find(FatName::ShortForm(last));
            if (it == taken.end())
                continue;
            const Entry& other = *it->second;
            // The message opens with the place of the higher manifest line, while both line
            // numbers appear in its text.
            const Owner& later = entry.owner.line > other.owner.line ? entry.owner : other.owner;
            throw MediaError("%s%s (line %d) and %s (line %d) cannot lie side by side on a FAT disk: mtools gives %s the short name %s; "
                             "give one of them another medium name",
                             later.where.c_str(), entry.path.c_str(), entry.owner.line, other.path.c_str(), other.owner.line,
                             other.path.c_str(), it->first.c_str());
        }
    }
}

// Ends in a throw in each case. The advice to mark a file 'no' is added only when at least one of
// the two is packed, as otherwise it could not change either name.
void MediumNameBook::Collide(const std::string& name, const Owner& first, const Owner& second)
{
    std::string hint = "give one of them another medium name";
    if (first.packed || second.packed)
        hint += ", or mark one 'no' so that it is not packed";
    throw MediaError("%s%s (line %d) and %s (line %d) would both lie on the medium as %s: %s", second.where.c_str(), first.shown.c_str(),
                     first.line, second.shown.c_str(), second.line, name.c_str(), hint.c_str());
}
