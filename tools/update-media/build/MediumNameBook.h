// The names that a build puts on the medium, checked before anything is
// written: every name is unique without regard to case, is no name the
// programs use, and no file stands where another needs a folder.
#pragma once

#include <map>
#include <string>

#include "tools/update-media/build/SourceFile.h"

class MediumNameBook {
public:
    // Adds the name (printable ASCII, backslashes between folders) that the
    // source lies on the medium under. Raises MediaError naming both
    // manifest lines when it meets a name already added.
    void Add(const std::string& name, const SourceFile& source);

private:
    [[noreturn]] static void Collide(const std::string& name, const SourceFile& first, const SourceFile& second);

    std::map<std::string, const SourceFile*> names;   // by the name in capitals
    std::map<std::string, const SourceFile*> folders; // by the folder's path in capitals
};
