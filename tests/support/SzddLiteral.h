// The simplest file that the platform's LZ expansion reads: the SZDD header
// and then every byte as a literal (each flag byte 0xFF announces the next
// eight). Enough to give the tests packed files of known contents.
#pragma once

#include <cstdint>
#include <string>

inline std::string PackLiteral(const std::string& data, char missingCharacter = '\0')
{
    std::string packed("SZDD\x88\xF0\x27\x33", 8);
    packed += 'A';
    packed += missingCharacter;
    const std::uint32_t length = static_cast<std::uint32_t>(data.size());
    for (int shift = 0; shift < 32; shift += 8)
        packed += static_cast<char>(length >> shift & 0xFF);
    for (std::size_t at = 0; at < data.size(); at += 8) {
        packed += '\xFF';
        packed += data.substr(at, 8);
    }
    return packed;
}
