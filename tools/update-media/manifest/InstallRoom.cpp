/*
 * Works out how many bytes the longest install name leaves for the install folder within the
 * engine's path limit, and words a warning when the usual folder would not fit.
 */
#include "tools/update-media/manifest/InstallRoom.h"

#include <cstring>

#include "tools/update-media/base/Cp949.h"
#include "tools/update-media/base/MediaText.h"

InstallRoom::InstallRoom(const std::string& appName, const std::vector<std::string>& installNames)
    : appName(appName), names(installNames), longest(std::string::npos)
{
    // Of equally long names the first is kept; npos remains when there are none.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (longest == std::string::npos || names[i].size() > names[longest].size())
            longest = i;
}

std::size_t InstallRoom::Left() const
{
    const std::size_t taken = longest == std::string::npos ? 0 : names[longest].size() + 1; // the backslash before it
    // The sizes are unsigned, so a name that takes the whole limit or more must give 0 here rather
    // than wrap around.
    return taken < PathBytes ? PathBytes - taken : 0;
}

std::string InstallRoom::Warning() const
{
    const std::size_t usual = std::strlen(UsualFolder) + appName.size();
    // Room for exactly the usual folder is enough. Sizes are counted in code page 949 bytes, and
    // names become UTF-8 for the message alone.
    if (longest == std::string::npos || Left() >= usual)
        return std::string();
    return Cp949ToUtf8(names[longest]) + " (" + Counted(names[longest].size(), "byte", "bytes") + ") leaves " +
           Counted(Left(), "byte", "bytes") + " of the engine's " + std::to_string(PathBytes) +
           "-byte paths for the install folder, less than the " + std::to_string(usual) + " of " + UsualFolder +
           Cp949ToUtf8(appName) + ", where a 32-bit program is installed on 64-bit Windows: the update fails for the users " +
           "who installed there; shorten the install name";
}
