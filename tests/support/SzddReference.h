// A straightforward reading of packed ("SZDD") data for the tests, a byte at
// a time through the window, with what it met on the way.
#pragma once

#include <string>

struct SzddReading {
    std::string expanded;
    unsigned longestMatch = 0;   // bytes
    unsigned farthestMatch = 0;  // how far back a match reached, in bytes
    bool readsUnwritten = false; // a match read a window position not yet written
    bool endsInsideItem = false; // the data ended inside a match
};

// body: the packed data after the 14-byte header.
inline SzddReading ReadSzddBody(const std::string& body)
{
    SzddReading reading;
    unsigned char window[4096];
    for (auto& byte : window)
        byte = ' ';
    unsigned at = 4096 - 16;
    std::size_t i = 0;
    auto put = [&](unsigned char byte) {
        reading.expanded += static_cast<char>(byte);
        window[at] = byte;
        at = (at + 1) % 4096;
    };
    while (i < body.size()) {
        unsigned flags = static_cast<unsigned char>(body[i++]);
        for (int bit = 0; bit < 8 && i < body.size(); ++bit, flags >>= 1) {
            if (flags & 1) {
                put(static_cast<unsigned char>(body[i++]));
                continue;
            }
            if (i + 1 >= body.size()) {
                reading.endsInsideItem = true;
                i = body.size();
                break;
            }
            const unsigned low = static_cast<unsigned char>(body[i]);
            const unsigned high = static_cast<unsigned char>(body[i + 1]);
            i += 2;
            const unsigned from = low | ((high & 0xF0) << 4);
            const unsigned length = (high & 0x0F) + 3;
            const unsigned back = (at - from + 4096) % 4096 == 0 ? 4096 : (at - from + 4096) % 4096;
            if (back > reading.expanded.size())
                reading.readsUnwritten = true;
            if (length > reading.longestMatch)
                reading.longestMatch = length;
            if (back > reading.farthestMatch)
                reading.farthestMatch = back;
            for (unsigned k = 0; k < length; ++k)
                put(window[(from + k) % 4096]);
        }
    }
    return reading;
}
