#include "engine/io/FileCopy.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/FileSize.h"
#include "common/Platform.h"
#include "engine/io/File.h"
#include "engine/io/LzFile.h"
#include "engine/io/TempBeside.h"

namespace {

// The expanded file: the reserved temporary file, created empty for writing
// and not shared, handed to the LZ library as an HFILE. Closed when the
// scope ends; the result of the close is not looked at.
class ExpandedFile {
public:
    explicit ExpandedFile(const char* path)
        : handle(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~ExpandedFile() { Close(); }
    ExpandedFile(const ExpandedFile&) = delete;
    ExpandedFile& operator=(const ExpandedFile&) = delete;

    bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }
    HFILE AsHfile() const { return static_cast<HFILE>(reinterpret_cast<INT_PTR>(handle)); }
    void Close()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle;
};

static_assert(!std::is_copy_constructible_v<ExpandedFile>);

// The last character of the name: '_' marks a file packed by the LZ compressor.
bool IsPacked(const char* name)
{
    const std::size_t length = std::strlen(name);
    return length > 0 && name[length - 1] == '_';
}

// Whether the copy is as long as its source. A platform can take a read
// that fails midway (a bad sector, a disk pulled out) for the end of the
// file and report a copy cut there as done.
bool IsWhole(const char* copy, const char* source)
{
    std::uint64_t copied = 0;
    std::uint64_t original = 0;
    return MeasureFile(copy, &copied, nullptr) && MeasureFile(source, &original, nullptr) && copied == original;
}

void CopyPlain(const char* source, const char* destination, TempBeside& temp)
{
    // The reserved temporary file exists, empty: the copy overwrites it.
    if (!temp.Reserve() || !CopyFileA(source, temp.Path(), FALSE) || !IsWhole(temp.Path(), source))
        throw ExceptFileCopy(source, destination);
    // A file from a write-protected medium comes over read-only.
    SetFileAttributesA(temp.Path(), FILE_ATTRIBUTE_NORMAL);
    if (!temp.PutInPlace())
        throw ExceptFileCopy(source, destination);
}

// Gives the complete temporary file its times before it is put in place.
// Its errors name the installed file, as every error of the copy does.
void StampTemporary(const char* destination, const char* temporary, const FILETIME& time)
{
    const HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw File::ExceptOpen(destination);
    const bool stamped = SetFileTime(file, &time, &time, &time) != FALSE;
    const bool closed = CloseHandle(file) != FALSE;
    if (!stamped)
        throw File::ExceptSetTime(destination);
    if (!closed)
        throw File::ExceptClose(destination);
}

void CopyExpanded(const char* source, const char* destination, TempBeside& temp)
{
    {
        LzFile packed(source, 0); // not shared while it is expanded
        // The packed file's header gives the expanded length. Expanded data
        // of any other length is damaged (a cut file, a bad sector) and is
        // never put in place: the expansion reads on until the data ends.
        const LONG length = LZSeek(packed.Get(), 0, 2);
        if (length < 0 || LZSeek(packed.Get(), 0, 0) != 0)
            throw ExceptFileCopy(source, destination);
        if (!temp.Reserve())
            throw File::ExceptCreate(destination);
        ExpandedFile expanded(temp.Path());
        if (!expanded.IsOpen())
            throw File::ExceptCreate(destination);
        if (LZCopy(packed.Get(), expanded.AsHfile()) != length)
            throw ExceptFileCopy(source, destination);
        expanded.Close();
        packed.Close();
    }

    // The packed file's time on the medium becomes all three times. The
    // packed file is closed before anything is replaced: once the new file
    // is in place, no error of this copy is raised any more.
    FILETIME time;
    {
        File packedFile(source, File::ModeRead);
        packedFile.GetTime(nullptr, nullptr, &time);
    }
    SetFileAttributesA(temp.Path(), FILE_ATTRIBUTE_NORMAL);
    StampTemporary(destination, temp.Path(), time);
    if (!temp.PutInPlace())
        throw ExceptFileCopy(source, destination);
    temp.Restamp(time);
}

} // namespace

void CopyFileExpanded(const char* source, const char* destination)
{
    TempBeside temp(destination);
    // An install name that is a folder (with the user's files in it) is
    // refused before anything is copied or moved.
    if (temp.DestinationIsFolder())
        throw ExceptFileCopy(source, destination);
    if (IsPacked(source))
        CopyExpanded(source, destination, temp);
    else
        CopyPlain(source, destination, temp);
}
