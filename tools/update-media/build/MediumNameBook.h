// The names that a build puts on the medium, checked before anything is
// written: every name is unique without regard to case, is no name the
// programs use, no file stands where another needs a folder, a folder is
// written alike in every name, and no name is the short name that mtools
// gives a long name beside it, so that every name can lie on a FAT disk.
#pragma once

#include <map>
#include <string>

#include "tools/update-media/build/ReadmeFile.h"
#include "tools/update-media/build/SourceFile.h"

class MediumNameBook {
public:
    // Adds the name (printable ASCII, backslashes between folders) that the
    // source lies on the medium under. Raises MediaError naming both
    // manifest lines when it meets a name already added.
    void Add(const std::string& name, const SourceFile& source);
    // The same for a file to read, under its medium name.
    void Add(const ReadmeFile& readme);
    // After the last name: raises MediaError naming both names and their
    // lines when a name is the short name that mtools gives a long name of
    // the same folder (ABCDEF~1.TXT beside ABCDEFGHIJ.TXT), whatever the
    // order they are copied in.
    void CheckShortNames() const;

private:
    // The manifest line that puts a name on the medium.
    struct Owner {
        std::string where; // "manifest:line: "
        int line = 0;
        std::string shown; // what the line puts there, for messages
        std::string mediumName;
        bool packed = false;
    };
    struct Entry {
        std::string path; // as the manifest spells it, from the medium's root
        Owner owner;
    };

    void Add(const std::string& name, const Owner& owner);
    [[noreturn]] static void Collide(const std::string& name, const Owner& first, const Owner& second);
    void CheckFolderSpelling(const std::string& name, const Owner& owner);

    std::map<std::string, Entry> names;   // by the name in capitals
    std::map<std::string, Entry> folders; // by the folder's path in capitals
};
