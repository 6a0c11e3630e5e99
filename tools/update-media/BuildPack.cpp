/*
 * Bridges std::string and the byte vector of szdd::Pack, so that callers hold packed data, zero
 * bytes included, as a string.
 */
#include "tools/update-media/BuildPack.h"

#include "tools/update-media/SzddPacker.h"

std::string PackForMedium(const std::string& data, char missing)
{
    const std::vector<unsigned char> packed =
        szdd::Pack(reinterpret_cast<const unsigned char*>(data.data()), data.size(), static_cast<unsigned char>(missing));
    return std::string(packed.begin(), packed.end());
}
