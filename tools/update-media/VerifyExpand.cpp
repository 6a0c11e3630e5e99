/*
 * Works out a file's expanded size without producing the expanded bytes: a file that is not packed
 * reports its own size, a packed one is walked item by item. On failure the reason is in message
 * and size is left alone.
 */
#include "tools/update-media/VerifyExpand.h"

#include "tools/update-media/MediaError.h"
#include "tools/update-media/MediaFiles.h"

// Stand-in until the strict expander lands: decodes in memory.
bool ExpandForVerify(const std::string& hostPath, std::uint64_t& size, bool& packed, std::string& message)
{
    std::string data;
    try {
        data = ReadHostFile(hostPath);
    } catch (const MediaError& error) {
        message = error.message;
        return false;
    }
    // A file shorter than the 14-byte header counts as not packed.
    packed = data.size() >= 14 && data.compare(0, 8, std::string("SZDD\x88\xF0\x27\x33", 8)) == 0;
    if (!packed) {
        size = data.size();
        return true;
    }
    if (data[8] != 'A') {
        message = "'" + hostPath + "' is packed by an unknown method (its mode byte is not 'A')";
        return false;
    }
    std::uint32_t length = 0;
    // The length is stored low byte first: 00 10 00 00 gives 4096.
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(data[10 + i]);
    std::uint64_t out = 0;
    std::size_t in = 14;
    while (in < data.size()) {
        // Each flag byte governs up to eight items, lowest bit first. A set bit is one literal
        // byte; a clear bit is a two-byte match whose low four bits plus 3 give its length, 3 to
        // 18.
        const unsigned flags = static_cast<unsigned char>(data[in++]);
        for (int bit = 0; bit < 8 && in < data.size(); ++bit) {
            if (flags & (1u << bit)) {
                ++in;
                ++out;
            } else {
                if (in + 1 >= data.size())
                    break;
                out += (static_cast<unsigned char>(data[in + 1]) & 0x0F) + 3;
                in += 2;
            }
        }
    }
    if (out != length) {
        message = "the packed data of '" + hostPath + "' " + (out < length ? "ends before" : "runs past") + " the length in its header (" +
                  std::to_string(out) + " bytes, the header says " + std::to_string(length) + ")";
        return false;
    }
    size = out;
    return true;
}
