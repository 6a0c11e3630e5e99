// Install names that Windows may take for another one's short name. A
// folder of the user's holds every long name under a short one as well
// (qxopjpgyau.txt also answers as QXOPJP~1.TXT), so an update that
// installs both a long name and a name of that short form into one folder
// may write the second over the first. Which number the tail takes depends
// on the other files there, so any number counts.
#pragma once

#include <string>

class ShortInstallName {
public:
    // Whether written may be the short name of name (both install names in
    // code page 949, backslashes between folders): in one folder, letter
    // case aside, written of the form BASIS~N.EXT that name's short form
    // has.
    static bool MayName(const std::string& written, const std::string& name);
    // Why two such names cannot be installed together (UTF-8), to follow
    // the names.
    static std::string Reason(const std::string& written, const std::string& name);
};
