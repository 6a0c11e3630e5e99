// Fuzz target: the LZ calls (LZOpenFileA, LZSeek, LZCopy) and the engine's
// CopyFileExpanded on arbitrary bytes named as a packed file.
//
// What they expand is compared with the tests' straightforward reading of
// packed data, a byte at a time through the window; a file that is not
// packed must come out unchanged. The engine's copy must put exactly that
// in place when its length is the header's, or raise and leave the
// installed file as it was; it leaves no temporary file and no open handle. update-media's strict expansion
// must accept exactly the files whose data fills the header's length, and refuse
// a file cut inside its header.
#include <cstdint>
#include <cstring>
#include <string>

#include "common/Platform.h"
#include "engine/io/Exception.h"
#include "engine/io/FileCopy.h"
#include "fuzz/FuzzSupport.h"
#include "standin/control.h"
#include "standin/lz_control.h"
#include "tests/support/SzddReference.h"
#include "tools/update-media/pack/Expand.h"

namespace {

const char kMagic[8] = {'S', 'Z', 'D', 'D', '\x88', '\xF0', '\x27', '\x33'};
const std::string kOld = "the installed file as it was";
// The platform's LONG is 32 bits; the host's LONG_MAX may be wider.
constexpr std::int64_t kLongMax = 0x7FFFFFFF;

struct Expected {
    bool packed = false;
    bool unknownMethod = false;
    std::int64_t length = 0; // what LZSeek(handle, 0, 2) reports
    std::string data;        // what LZCopy writes
};

Expected Expect(const std::string& bytes)
{
    Expected expected;
    expected.packed = bytes.size() >= 14 && std::memcmp(bytes.data(), kMagic, 8) == 0;
    if (!expected.packed) {
        expected.length = static_cast<std::int64_t>(bytes.size());
        expected.data = bytes;
        return expected;
    }
    expected.unknownMethod = bytes[8] != 'A';
    for (int i = 3; i >= 0; --i)
        expected.length = expected.length << 8 | static_cast<unsigned char>(bytes[10 + i]);
    expected.data = ReadSzddBody(bytes.substr(14)).expanded;
    return expected;
}

// Opens C:\IN.DA_, seeks to offset and copies into C:\OUT.DAT.
void CheckCalls(FuzzFolder& folder, const Expected& expected, LONG offset)
{
    char inName[] = "C:\\IN.DA_";
    char outName[] = "C:\\OUT.DAT";
    OFSTRUCT in{}, out{};
    const INT source = LZOpenFileA(inName, &in, OF_READ);
    if (expected.unknownMethod) {
        if (source != LZERROR_UNKNOWNALG)
            Broken("an unknown method opened as " + std::to_string(source));
        return;
    }
    if (source < 0)
        Broken("LZOpenFileA failed with " + std::to_string(source));
    const LONG size = LZSeek(source, 0, 2);
    const LONG wantedSize = expected.length > kLongMax ? LZERROR_BADVALUE : static_cast<LONG>(expected.length);
    if (size != wantedSize)
        Broken("LZSeek to the end gave " + std::to_string(size) + ", not " + std::to_string(wantedSize));
    const bool reachable = offset <= expected.length;
    const LONG at = LZSeek(source, offset, 0);
    if (at != (reachable ? offset : LZERROR_BADVALUE))
        Broken("LZSeek to " + std::to_string(offset) + " gave " + std::to_string(at));
    if (!reachable)
        offset = 0, LZSeek(source, 0, 0);
    const INT target = LZOpenFileA(outName, &out, OF_CREATE);
    if (target < 0)
        Broken("LZOpenFileA could not create the output");
    const LONG copied = LZCopy(source, target);
    LZClose(target);
    LZClose(source);
    const std::string wanted = expected.data.substr(std::min<std::size_t>(offset, expected.data.size()));
    if (copied != static_cast<LONG>(wanted.size()))
        Broken("LZCopy returned " + std::to_string(copied) + " for " + std::to_string(wanted.size()) + " bytes");
    if (folder.Read("C:\\OUT.DAT") != wanted)
        Broken("LZCopy wrote other bytes than the reference reading");
    if (standin::OpenLzHandles() != 0)
        Broken("LZ handles left open");
    ExpectNoOpenHandles("the LZ calls");
}

void CheckCopy(FuzzFolder& folder, const Expected& expected)
{
    folder.Write("C:\\APP\\OUT.DAT", kOld);
    bool raised = false;
    try {
        CopyFileExpanded("C:\\IN.DA_", "C:\\APP\\OUT.DAT");
    } catch (const Exception&) {
        raised = true;
    }
    ExpectNoOpenHandles("CopyFileExpanded");
    // Refused: an unknown method, and expanded data of another length than
    // the header gives (a cut or damaged packed file).
    const bool refuse = expected.unknownMethod ||
                        (expected.packed && static_cast<std::int64_t>(expected.data.size()) != expected.length);
    if (raised != refuse)
        Broken(raised ? "CopyFileExpanded raised" : "CopyFileExpanded put in place data it must refuse");
    const std::string installed = folder.Read("C:\\APP\\OUT.DAT");
    if (installed != (raised ? kOld : expected.data))
        Broken("the installed file is neither the old one nor the expanded one");
    if (folder.Listing("C:\\APP") != "OUT.DAT")
        Broken("a temporary file was left beside the installed one: " + folder.Listing("C:\\APP"));
}

void CheckStrict(FuzzFolder& folder, const std::string& bytes, const Expected& expected)
{
    const std::string in = standin::HostPath("C:\\IN.DA_");
    const std::string out = folder.Root() + "/strict.out";
    std::string message;
    const bool accepted = ExpandStrict(in, out, message);
    // Stricter than the platform, it also refuses a file cut inside its header.
    const bool cutHeader = bytes.size() >= 8 && bytes.size() < 14 && std::memcmp(bytes.data(), kMagic, 8) == 0;
    const bool wanted = !expected.unknownMethod && !cutHeader &&
                        (!expected.packed || static_cast<std::int64_t>(expected.data.size()) == expected.length);
    if (accepted != wanted)
        Broken(std::string("update-media's strict expansion ") + (accepted ? "accepted" : "refused") +
               " the file: " + message);
    if (accepted && ReadScratchFile(folder.Root() + "/strict.out") != expected.data)
        Broken("update-media's strict expansion wrote other bytes than the reference reading");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    FuzzFolder& folder = FreshFolder();
    const std::string bytes = Bytes(data, size);
    folder.Write("C:\\IN.DA_", bytes);
    const Expected expected = Expect(bytes);
    CheckCalls(folder, expected, static_cast<LONG>(size % 23));
    CheckCopy(folder, expected);
    CheckStrict(folder, bytes, expected);
    return 0;
}
