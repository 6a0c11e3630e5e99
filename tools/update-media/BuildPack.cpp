#include "tools/update-media/BuildPack.h"

#include <cstdint>

// Stand-in until the packer lands: every byte a literal (valid, never smaller).
std::string PackForMedium(const std::string& data, char missing)
{
    std::string out("SZDD\x88\xF0\x27\x33", 8);
    out += 'A';
    out += missing;
    const std::uint32_t length = static_cast<std::uint32_t>(data.size());
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((length >> (8 * i)) & 0xFF);
    for (std::size_t i = 0; i < data.size(); i += 8) {
        const std::size_t n = data.size() - i < 8 ? data.size() - i : 8;
        out += static_cast<char>((1u << n) - 1);
        out.append(data, i, n);
    }
    return out;
}
