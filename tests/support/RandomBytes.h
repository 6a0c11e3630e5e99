// Repeatable bytes that do not pack: the same seed gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::string Random(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}
