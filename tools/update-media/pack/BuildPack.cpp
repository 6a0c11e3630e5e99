/*
 * Wraps the packer for callers that hold their data in strings, and works out the header byte that
 * they pass to it as saved.
 */
#include "tools/update-media/pack/BuildPack.h"

#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/pack/SzddPacker.h"

std::string PackForMedium(const std::string& data, char saved)
{
    const std::vector<unsigned char> packed =
        szdd::Pack(reinterpret_cast<const unsigned char*>(data.data()), data.size(), static_cast<unsigned char>(saved));
    return std::string(packed.begin(), packed.end());
}

char SavedCharacter(const std::string& packedName, const std::string& packedFrom)
{
    if (packedName.empty() || packedName.back() != '_' || packedFrom.empty())
        return 0;
    const std::string stem = packedName.substr(0, packedName.size() - 1);
    // The stem is the whole original name, so the '_' was appended.
    if (UpperAscii(stem) == UpperAscii(packedFrom))
        return 0;
    char saved = packedFrom.back();
    if (saved < 0x20 || saved > 0x7E)
        return 0;
    // Looks backwards for the nearest letter, passing digits and dots but not leaving the last
    // path part: DATA.00_ from data.00a keeps 'A'. With no letter there, the case stays as it was.
    for (auto it = stem.rbegin(); it != stem.rend() && *it != '\\' && *it != '/'; ++it) {
        if (*it >= 'A' && *it <= 'Z') {
            if (saved >= 'a' && saved <= 'z')
                saved = static_cast<char>(saved - 'a' + 'A');
            break;
        }
        if (*it >= 'a' && *it <= 'z') {
            if (saved >= 'A' && saved <= 'Z')
                saved = static_cast<char>(saved - 'A' + 'a');
            break;
        }
    }
    return saved;
}
