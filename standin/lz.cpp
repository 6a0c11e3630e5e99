// LZ expansion calls over the stand-in's file calls.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>

#include "standin/control.h"
#include "standin/internal.h"
#include "standin/lz_control.h"
#include "standin/own_work.h"
#include "standin/windows.h"

namespace standin {
namespace {

constexpr unsigned char kMagic[8] = {0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33};
constexpr DWORD kHeaderSize = 14;
constexpr unsigned kWindow = 4096;
constexpr unsigned kWindowMask = kWindow - 1;
constexpr unsigned kFirstWritePosition = kWindow - 16;
constexpr unsigned kLongestMatch = 18;
constexpr unsigned kLongestGroup = 1 + 8 * 2;     // a flag byte and eight matches
constexpr unsigned kLongestGroupOutput = 8 * kLongestMatch;
constexpr DWORD kBlock = 65536;
// The platform's LONG is 32 bits; the host's LONG_MAX may be wider.
constexpr LONG kLongMax = 0x7FFFFFFF;

// A packed file's LZ handle. A file that is not packed has none: the LZ
// calls take its file handle (HFILE) and read it unchanged from the file's
// own position, as the platform's do.
struct LzFile {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string name;
    bool copied = false;   // LZCopy has run on it as the source
    DWORD length = 0;      // the expanded length in the header
    std::int64_t position = 0;
};

struct LzState {
    std::map<INT, LzFile> handles; // packed files only
    INT faultResult = 0;
};

LzState& L() { static LzState s; return s; }
// The files under the handles are closed by the file calls' own reset.
void ResetLz() { L() = LzState{}; }
const bool registered = (AddResetHook(ResetLz), true);

LzFile* Find(INT handle)
{
    auto it = L().handles.find(handle);
    return it == L().handles.end() ? nullptr : &it->second;
}

// An HFILE is a file handle as an integer, as on the platform.
HANDLE FileOf(INT hfile) { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(hfile)); }
INT HfileOf(HANDLE file) { return static_cast<INT>(reinterpret_cast<INT_PTR>(file)); }
bool IsFile(HANDLE file) { return !HandlePath(file).empty(); }

// The name a fault rule matches for an LZ handle or an HFILE.
std::string NameOf(INT handle)
{
    const LzFile* packed = Find(handle);
    return packed != nullptr ? packed->name : HandleName(FileOf(handle));
}

INT AddPacked(LzFile&& file)
{
    INT id = static_cast<INT>(kFirstLzHandle);
    while (L().handles.count(id))
        ++id;
    L().handles.emplace(id, std::move(file));
    return id;
}

// Reads the header from an open file. A packed file gets an LZ handle; any
// other file is put back at its start and keeps its own handle (the HFILE
// itself is returned). The file stays open on failure: LZERROR_READ (the
// header cannot be read), LZERROR_UNKNOWNALG, LZERROR_GLOBALLOC (16 packed
// files already open).
INT Init(HANDLE file)
{
    unsigned char head[kHeaderSize];
    DWORD got = 0;
    if (!ReadFile(file, head, kHeaderSize, &got, nullptr))
        return LZERROR_READ;
    if (got < kHeaderSize || std::memcmp(head, kMagic, sizeof kMagic) != 0) {
        SeekHandle(file, 0, SEEK_SET);
        return HfileOf(file);
    }
    if (head[8] != 'A') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return LZERROR_UNKNOWNALG;
    }
    if (static_cast<int>(L().handles.size()) >= kLzHandles) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return LZERROR_GLOBALLOC;
    }
    LzFile entry;
    entry.file = file;
    entry.name = HandleName(file);
    entry.length = DWORD(head[10]) | DWORD(head[11]) << 8 | DWORD(head[12]) << 16 | DWORD(head[13]) << 24;
    return AddPacked(std::move(entry));
}

INT FaultResult(INT usual) { return L().faultResult != 0 ? L().faultResult : usual; }

// Where LZCopy's output goes: the bytes before the source's position are
// dropped, the rest written to the destination.
struct Sink {
    HANDLE file;
    std::uint64_t skip;
    std::uint64_t written = 0;

    bool Write(const unsigned char* data, std::size_t size)
    {
        if (skip >= size) {
            skip -= size;
            return true;
        }
        data += skip;
        size -= static_cast<std::size_t>(skip);
        skip = 0;
        while (size > 0) {
            const DWORD chunk = size > kBlock ? kBlock : static_cast<DWORD>(size);
            DWORD put = 0;
            if (!WriteFile(file, data, chunk, &put, nullptr) || put != chunk)
                return false;
            data += chunk;
            size -= chunk;
            written += chunk;
        }
        return true;
    }
};

// A file that is not packed, from its own position on.
LONG CopyPlain(HANDLE source, Sink& sink)
{
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[kBlock]);
    if (!block)
        return LZERROR_GLOBALLOC;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(source, block.get(), kBlock, &got, nullptr))
            return LZERROR_READ;
        if (got == 0)
            return 0;
        if (!sink.Write(block.get(), got))
            return LZERROR_WRITE;
    }
}

// The decoder keeps its output in one buffer preceded by the last 4096 bytes
// written (blanks at first): a match then reads straight from the bytes
// behind the output, which is what the window holds. A window position never
// written yet lies in the leading blanks, as it would in the window.
class Expander {
public:
    explicit Expander(Sink& sink) : sink(sink) {}

    bool Allocate()
    {
        input.reset(new (std::nothrow) unsigned char[kBlock]);
        output.reset(new (std::nothrow) unsigned char[kOutputSize]);
        if (!input || !output)
            return false;
        std::memset(output.get(), ' ', kWindow);
        out = output.get() + kWindow;
        return true;
    }

    LONG Run(HANDLE file)
    {
        for (;;) {
            if (end - pos < kLongestGroup && !atEnd) {
                if (!Refill(file))
                    return LZERROR_READ;
                continue;
            }
            if (pos == end)
                break;
            if (out >= output.get() + kWindow + kBlock && !Flush())
                return LZERROR_WRITE;
            if (end - pos >= kLongestGroup)
                Group();
            else
                LastGroup();
        }
        return Flush() ? 0 : LZERROR_WRITE;
    }

private:
    static constexpr std::size_t kOutputSize = kWindow + kBlock + kLongestGroupOutput + kLongestMatch;

    bool Refill(HANDLE file)
    {
        std::memmove(input.get(), input.get() + pos, end - pos);
        end -= pos;
        pos = 0;
        DWORD got = 0;
        if (!ReadFile(file, input.get() + end, kBlock - static_cast<DWORD>(end), &got, nullptr))
            return false;
        if (got == 0)
            atEnd = true;
        end += got;
        return true;
    }

    bool Flush()
    {
        unsigned char* const start = output.get() + kWindow;
        if (!sink.Write(start, static_cast<std::size_t>(out - start)))
            return false;
        std::memmove(output.get(), out - kWindow, kWindow);
        out = start;
        return true;
    }

    void Match(unsigned low, unsigned high)
    {
        const unsigned from = low | ((high & 0xF0u) << 4);
        const unsigned length = (high & 0x0Fu) + 3;
        unsigned distance = (window - from) & kWindowMask;
        if (distance == 0)
            distance = kWindow;
        const unsigned char* source = out - distance;
        if (distance >= kLongestMatch) {
            std::memcpy(out, source, kLongestMatch);
        } else {
            for (unsigned i = 0; i < length; ++i)
                out[i] = source[i];
        }
        out += length;
        window = (window + length) & kWindowMask;
    }

    // One flag byte and its eight items, all present in the input.
    void Group()
    {
        const unsigned char* in = input.get() + pos;
        unsigned flags = *in++;
        for (int item = 0; item < 8; ++item, flags >>= 1) {
            if (flags & 1u) {
                *out++ = *in++;
                window = (window + 1) & kWindowMask;
            } else {
                Match(in[0], in[1]);
                in += 2;
            }
        }
        pos = static_cast<std::size_t>(in - input.get());
    }

    // The packed data ends inside this group: take what is whole of it.
    void LastGroup()
    {
        unsigned flags = input[pos++];
        for (int item = 0; item < 8 && pos < end; ++item, flags >>= 1) {
            if (flags & 1u) {
                *out++ = input[pos++];
                window = (window + 1) & kWindowMask;
            } else if (end - pos >= 2) {
                Match(input[pos], input[pos + 1]);
                pos += 2;
            } else {
                pos = end; // half a match: nothing to expand
            }
        }
    }

    Sink& sink;
    std::unique_ptr<unsigned char[]> input;
    std::unique_ptr<unsigned char[]> output;
    std::size_t pos = 0;
    std::size_t end = 0;
    bool atEnd = false;
    unsigned char* out = nullptr;
    unsigned window = kFirstWritePosition;
};

DWORD ShareOf(WORD style)
{
    switch (style & 0x70) {
    case OF_SHARE_EXCLUSIVE: return 0;
    case OF_SHARE_DENY_WRITE: return FILE_SHARE_READ;
    case OF_SHARE_DENY_READ: return FILE_SHARE_WRITE;
    case OF_SHARE_COMPAT:
    case OF_SHARE_DENY_NONE: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: return ~DWORD(0);
    }
}

} // namespace

int OpenLzHandles() { return static_cast<int>(L().handles.size()); }
void SetLzFaultResult(INT result) { L().faultResult = result; }

} // namespace standin

using namespace standin;

INT WINAPI LZInit(HFILE source)
{
    const standin::OwnWork own;
    const HANDLE file = FileOf(source);
    if (ShouldFail("LZInit", HandleName(file)))
        return FaultResult(LZERROR_GLOBALLOC);
    if (!IsFile(file)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return LZERROR_BADINHANDLE;
    }
    return Init(file);
}

INT WINAPI LZOpenFileA(LPSTR name, LPOFSTRUCT reopen, WORD style)
{
    const standin::OwnWork own;
    if (reopen != nullptr) {
        std::memset(reopen, 0, sizeof *reopen);
        reopen->cBytes = sizeof *reopen;
        reopen->fFixedDisk = 1;
    }
    auto failed = [reopen](INT result) {
        if (reopen != nullptr)
            reopen->nErrCode = static_cast<WORD>(GetLastError());
        return result;
    };
    if (ShouldFail("LZOpenFileA", name != nullptr ? name : ""))
        return failed(FaultResult(LZERROR_BADINHANDLE));
    if (style & (OF_PARSE | OF_DELETE | OF_VERIFY | OF_CANCEL | OF_PROMPT | OF_EXIST | OF_REOPEN))
        Unimplemented("LZOpenFileA with OF_PARSE, OF_DELETE, OF_VERIFY, OF_CANCEL, OF_PROMPT, OF_EXIST or OF_REOPEN");
    if (name == nullptr || std::strlen(name) >= OFS_MAXPATHNAME) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return failed(LZERROR_BADINHANDLE);
    }
    const DWORD share = ShareOf(style);
    if ((style & 3) == 3 || share == ~DWORD(0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return failed(LZERROR_BADINHANDLE);
    }
    const bool create = (style & OF_CREATE) != 0;
    DWORD access = GENERIC_READ;
    if (create || (style & 3) == OF_READWRITE)
        access = GENERIC_READ | GENERIC_WRITE;
    else if ((style & 3) == OF_WRITE)
        access = GENERIC_WRITE;
    const HANDLE file = CreateFileA(name, access, share, nullptr, create ? CREATE_ALWAYS : OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return failed(LZERROR_BADINHANDLE);
    if (reopen != nullptr)
        std::memcpy(reopen->szPathName, name, std::strlen(name) + 1);
    // Opened for anything but reading, the file is used as it is.
    if (create || (style & 3) != OF_READ)
        return HfileOf(file);
    const INT handle = Init(file);
    if (handle < 0) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        SetLastError(error);
        return failed(handle);
    }
    return handle;
}

LONG WINAPI LZCopy(INT source, INT destination)
{
    const standin::OwnWork own;
    LzFile* from = Find(source);
    if (ShouldFail("LZCopy", NameOf(source)))
        return FaultResult(LZERROR_READ);
    if (from == nullptr && !IsFile(FileOf(source)))
        return LZERROR_BADINHANDLE;
    // The destination is a file handle; a packed file's handle is no place to write.
    if (Find(destination) != nullptr || !IsFile(FileOf(destination)))
        return LZERROR_BADOUTHANDLE;
    if (from == nullptr) {
        Sink sink{FileOf(destination), 0};
        const LONG result = CopyPlain(FileOf(source), sink);
        if (result < 0)
            return result;
        return sink.written > static_cast<std::uint64_t>(kLongMax) ? kLongMax : static_cast<LONG>(sink.written);
    }
    if (from->copied)
        Unimplemented("LZCopy twice from one packed file's handle");
    from->copied = true;
    Sink sink{FileOf(destination), static_cast<std::uint64_t>(from->position)};
    Expander expander(sink);
    const LONG result = expander.Allocate() ? expander.Run(from->file) : LZERROR_GLOBALLOC;
    if (result < 0)
        return result;
    from->position += static_cast<std::int64_t>(sink.written);
    return sink.written > static_cast<std::uint64_t>(kLongMax) ? kLongMax : static_cast<LONG>(sink.written);
}

LONG WINAPI LZSeek(INT handle, LONG offset, INT origin)
{
    const standin::OwnWork own;
    LzFile* packed = Find(handle);
    if (ShouldFail("LZSeek", NameOf(handle)))
        return FaultResult(LZERROR_BADINHANDLE);
    const HANDLE plain = FileOf(handle);
    if (packed == nullptr && !IsFile(plain))
        return LZERROR_BADINHANDLE;
    std::int64_t end = 0;
    std::int64_t current = 0;
    if (packed != nullptr) {
        end = packed->length;
        current = packed->position;
    } else {
        // A file that is not packed moves its own position.
        struct stat info;
        if (::stat(HandlePath(plain).c_str(), &info) != 0)
            return LZERROR_BADINHANDLE;
        end = info.st_size;
        current = SeekHandle(plain, 0, SEEK_CUR);
    }
    std::int64_t base = 0;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = current; break;
    case 2: base = end; break;
    default: return LZERROR_BADVALUE;
    }
    const std::int64_t target = base + offset;
    if (target < 0 || target > kLongMax || (packed != nullptr && target > end))
        return LZERROR_BADVALUE;
    if (packed != nullptr)
        packed->position = target;
    else
        SeekHandle(plain, target, SEEK_SET);
    return static_cast<LONG>(target);
}

void WINAPI LZClose(INT handle)
{
    const standin::OwnWork own;
    LzFile* packed = Find(handle);
    ShouldFail("LZClose", NameOf(handle));
    HANDLE underlying = FileOf(handle);
    if (packed != nullptr) {
        underlying = packed->file;
        L().handles.erase(handle);
    } else if (!IsFile(underlying)) {
        return;
    }
    const DWORD error = GetLastError();
    CloseHandle(underlying);
    SetLastError(error);
}
