// Expanding through the same LZ calls that the engine uses; natively
// through the stand-in, with the files' folders mapped to drive letters.
#include "tools/update-media/pack/Expand.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "common/Platform.h"
#include "tools/update-media/base/HostInput.h"
#include "tools/update-media/base/Interrupted.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaText.h"

#ifndef _WIN32
#include "standin/control.h"
#endif

namespace {

// The name under which the LZ calls reach a host file.
std::string PlatformName(const std::string& path, char drive)
{
#ifdef _WIN32
    (void)drive;
    return path;
#else
    // Made absolute first, since a bare file name has no parent folder to map.
    const std::filesystem::path full = std::filesystem::absolute(path);
    standin::MapDrive(drive, full.parent_path().string());
    return std::string(1, drive) + ":\\" + full.filename().string();
#endif
}

constexpr std::size_t HeaderSize = 14; // 8 magic bytes, the mode, the left-out character, the length

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string Describe(LONG error, const std::string& in, const std::string& out)
{
    // Picks the file at fault from the error: the input for opening, reading and unpacking, the
    // output for writing.
    switch (error) {
    case LZERROR_BADINHANDLE: return "cannot open " + Quoted(in);
    case LZERROR_BADOUTHANDLE: return "cannot write " + Quoted(out);
    case LZERROR_READ: return "cannot read " + Quoted(in);
    case LZERROR_WRITE: return "cannot write " + Quoted(out);
    case LZERROR_GLOBALLOC: return "out of memory expanding " + Quoted(in);
    case LZERROR_UNKNOWNALG: return Quoted(in) + " is packed by an unknown method (its mode byte is not 'A')";
    default: return "cannot expand " + Quoted(in) + " (LZ error " + std::to_string(error) + ")";
    }
}

} // namespace

bool ExpandStrict(const std::string& in, const std::string& out, std::string& message, bool* packed, bool* cannotWrite)
{
    if (cannotWrite != nullptr)
        *cannotWrite = false;
    static const char magic[8] = {'S', 'Z', 'D', 'D', '\x88', '\xF0', '\x27', '\x33'};
    std::unique_ptr<HostInput> input;
    char head[HeaderSize] = {};
    std::size_t got = 0;
    const std::string notFile = NotRegularFile(in);
    if (!notFile.empty()) {
        message = Quoted(in) + " " + notFile;
        return false;
    }
    try {
        input = std::make_unique<HostInput>(in);
        got = input->Read(head, sizeof head);
    } catch (const MediaError& error) {
        message = error.message;
        return false;
    }
    // The platform reads a file shorter than the header as not packed, and
    // installs the magic and what follows it as they are.
    const bool magicFirst = got >= sizeof magic && std::memcmp(head, magic, sizeof magic) == 0;
    if (magicFirst && got < HeaderSize) {
        message = Quoted(in) + " is cut inside its header: it starts as a packed file, but ends after " + Counted(got, "byte", "bytes") +
                  " of the header's " + std::to_string(HeaderSize) + " (the engine would install these bytes as they are)";
        return false;
    }
    if (packed != nullptr)
        *packed = magicFirst;
    // The LZ calls open the file that was checked, not whatever has its name now.
    std::string inName = PlatformName(input->SameFile(), 'A');
    std::string outName = PlatformName(out, 'B');
    OFSTRUCT reopen;
    const INT source = LZOpenFileA(&inName[0], &reopen, OF_READ);
    if (source < 0) {
        message = Describe(source, in, out);
        return false;
    }
    const LONG length = LZSeek(source, 0, 2);
    if (length < 0 || LZSeek(source, 0, 0) != 0) {
        LZClose(source);
        message = "the length in the header of " + Quoted(in) + " is out of range";
        return false;
    }
    const INT target = LZOpenFileA(&outName[0], &reopen, OF_CREATE);
    if (target < 0) {
        LZClose(source);
        if (cannotWrite != nullptr)
            *cannotWrite = true;
        message = "cannot create " + Quoted(out);
        return false;
    }
    const LONG copied = LZCopy(source, target);
    LZClose(target);
    LZClose(source);
    if (InterruptionCame()) { // a long expansion ends here when a signal came meanwhile
        std::remove(out.c_str());
        CheckInterrupted();
    }
    if (copied < 0) {
        if (cannotWrite != nullptr)
            *cannotWrite = copied == LZERROR_WRITE || copied == LZERROR_BADOUTHANDLE;
        message = Describe(copied, in, out);
    } else if (copied < length) {
        message = "the packed data of " + Quoted(in) + " ends before the length in its header (" +
                  Grouped(static_cast<std::uint64_t>(copied)) + " of " + Counted(static_cast<std::uint64_t>(length), "byte", "bytes") + ")";
    } else if (copied > length) {
        message = "the packed data of " + Quoted(in) + " runs past the length in its header (" +
                  Counted(static_cast<std::uint64_t>(copied), "byte", "bytes") + ", the header says " + Grouped(static_cast<std::uint64_t>(length)) + ")";
    } else {
        return true;
    }
    std::remove(out.c_str());
    return false;
}
