/*
 * Tells whether one install name could be the short name of another in the same folder, and words
 * the refusal for such a pair.
 */
#include "tools/update-media/manifest/ShortInstallName.h"

#include "tools/update-media/base/Cp949.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/format/FatName.h"

namespace {

std::string FolderOf(const std::string& name)
{
    const auto slash = name.rfind('\\');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// With no backslash, rfind gives npos, and npos + 1 wraps to 0, so the whole name is returned.
std::string LastOf(const std::string& name) { return name.substr(name.rfind('\\') + 1); }

} // namespace

bool ShortInstallName::MayName(const std::string& written, const std::string& name)
{
    // The order matters: written is the short candidate, name the long one.
    return UpperAscii(FolderOf(written)) == UpperAscii(FolderOf(name)) &&
           FatName::MayBeShortNameOf(LastOf(written), Cp949ToUtf8(LastOf(name)));
}

std::string ShortInstallName::Reason(const std::string& written, const std::string& name)
{
    return "Windows may give " + Cp949ToUtf8(LastOf(name)) + " the short name " + Cp949ToUtf8(LastOf(written)) +
           ", so that installing " + Cp949ToUtf8(written) + " would replace the file " + Cp949ToUtf8(name) +
           ": one update cannot install both";
}
