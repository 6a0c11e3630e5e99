// Fuzz target: the packer's round trip. Every input is packed; the packed
// file must carry the right header, read back as the input by the tests'
// straightforward reading, keep to what every expander accepts (matches of
// at most 16 bytes, at most 4080 back, never into unwritten window), and
// expand to the input through the LZ calls and update-media's strict
// expansion alike.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "fuzz/FuzzSupport.h"
#include "standin/control.h"
#include "tests/support/SzddReference.h"
#include "tools/update-media/pack/Expand.h"
#include "tools/update-media/pack/SzddPacker.h"

namespace {

// The size test stands first because the comparison and the byte reads after it index straight
// into the string; the order of the conditions keeps a short result from being read past its end.
void CheckHeader(const std::string& packed, std::size_t size, unsigned char missing)
{
    static const char magic[8] = {'S', 'Z', 'D', 'D', '\x88', '\xF0', '\x27', '\x33'};
    if (packed.size() < szdd::kHeaderSize || std::memcmp(packed.data(), magic, 8) != 0 || packed[8] != 'A' ||
        static_cast<unsigned char>(packed[9]) != missing)
        Broken("the packed file's header is wrong");
    // The length is stored lowest byte first, so the loop starts at byte 13 and ends at byte 10.
    // Bytes 2C 01 00 00 give 0, 0, 1 and then 1 << 8 | 0x2C = 300. Without the cast, a byte above
    // 7F could be sign-extended and overwrite the higher bits.
    std::uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = length << 8 | static_cast<unsigned char>(packed[10 + i]);
    if (length != size)
        Broken("the header's length is " + std::to_string(length) + ", the input has " + std::to_string(size));
}

void CheckThroughLzCalls(FuzzFolder& folder, const std::string& packed, const std::string& input)
{
    folder.Write("C:\\P.DA_", packed);
    char inName[] = "C:\\P.DA_";
    char outName[] = "C:\\P.DAT";
    OFSTRUCT in{}, out{};
    const INT source = LZOpenFileA(inName, &in, OF_READ);
    if (source < 0)
        Broken("LZOpenFileA refused the packed file");
    // The second seek is more than a check: LZCopy copies from the current position, so the source
    // must be back at 0 after the seek to the end.
    if (LZSeek(source, 0, 2) != static_cast<LONG>(input.size()) || LZSeek(source, 0, 0) != 0)
        Broken("LZSeek does not report the input's size");
    const INT target = LZOpenFileA(outName, &out, OF_CREATE);
    const LONG copied = LZCopy(source, target);
    // Both handles are closed before the output is read back and before the count of open handles
    // is checked.
    LZClose(target);
    LZClose(source);
    if (copied != static_cast<LONG>(input.size()) || folder.Read("C:\\P.DAT") != input)
        Broken("the LZ calls do not expand the packed file to the input");
    ExpectNoOpenHandles("the LZ calls");

    std::string message;
    // The strict expansion takes host paths, unlike the LZ calls, so the packed file's Windows
    // path is translated first.
    const std::string expandedHost = folder.Root() + "/strict.out";
    if (!ExpandStrict(standin::HostPath("C:\\P.DA_"), expandedHost, message))
        Broken("update-media's strict expansion refused the packed file: " + message);
    if (ReadScratchFile(expandedHost) != input)
        Broken("update-media's strict expansion gave other bytes than the input");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Inputs stop at 1 MiB (1048576 bytes), so the sizes compared later fit both the header's 32
    // bits and a LONG.
    if (size > (1u << 20))
        return 0;
    // The first input byte also serves as the header's byte 9, which lets the input vary that
    // field. It remains part of the data to pack; an empty input has no first byte and uses 0.
    const unsigned char missing = size > 0 ? data[0] : 0;
    const std::vector<unsigned char> packedBytes = szdd::Pack(data, size, missing);
    const std::string packed(packedBytes.begin(), packedBytes.end());
    const std::string input = Bytes(data, size);
    CheckHeader(packed, size, missing);

    const SzddReading reading = ReadSzddBody(packed.substr(szdd::kHeaderSize));
    if (reading.expanded != input)
        Broken("the packed data does not read back as the input");
    // Equal contents do not prove this: data can expand to the input here and still hold matches
    // outside the limits, so the limits are tested separately.
    if (reading.longestMatch > szdd::kLongestMatch || reading.farthestMatch > szdd::kFarthestMatch ||
        reading.readsUnwritten || reading.endsInsideItem)
        Broken("a match that a strict expander refuses: longest " + std::to_string(reading.longestMatch) +
               ", farthest " + std::to_string(reading.farthestMatch) +
               (reading.readsUnwritten ? ", reads unwritten window" : "") +
               (reading.endsInsideItem ? ", ends inside a match" : ""));

    CheckThroughLzCalls(FreshFolder(), packed, input);
    return 0;
}
