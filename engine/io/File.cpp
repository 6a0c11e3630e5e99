/*
 * Gives buffered access to one open file through a single 8192-byte buffer. When reading, ReadLine
 * takes bytes from GetByte, which calls Fill once the buffer is used up. When writing, position
 * counts the bytes waiting in the buffer; Flush sends them out, and the destructor writes whatever
 * remains before it closes the handle. Failures are raised as errors that carry the file name,
 * even from the destructor.
 */
#include "engine/io/File.h"

#include <exception>
#include <memory>

namespace {

constexpr DWORD BufferSize = 8192;

// One WriteFile of count bytes; false when it fails or writes less.
bool WriteAll(HANDLE handle, const unsigned char* buffer, DWORD count)
{
    DWORD written = 0;
    return WriteFile(handle, buffer, count, &written, nullptr) && written == count;
}

} // namespace

File::ExceptOpen::ExceptOpen(const char* name) { Format("'%s' 파일을 열 수 없습니다.", name); }
File::ExceptCreate::ExceptCreate(const char* name) { Format("'%s' 파일을 작성할 수 없습니다.", name); }
File::ExceptClose::ExceptClose(const char* name) { Format("'%s' 파일을 닫을 수 없습니다.", name); }
File::ExceptWrite::ExceptWrite(const char* name) { Format("'%s' 파일을 써 넣을 수 없습니다.", name); }
File::ExceptRead::ExceptRead(const char* name) { Format("'%s' 파일을 읽을 수 없습니다.", name); }
File::ExceptGetTime::ExceptGetTime(const char* name) { Format("'%s' 파일의 시각을 읽을 수 없습니다.", name); }
File::ExceptSetTime::ExceptSetTime(const char* name) { Format("'%s' 파일의 시각을 써 넣을 수 없습니다.", name); }

File::File(const char* name, int mode)
    : name(name), mode(mode), handle(nullptr), buffer(nullptr), position(0), end(0), capacity(BufferSize),
      errorsInFlight(std::uncaught_exceptions())
{
    // The destructor does not run for a constructor that throws, so owned keeps the buffer until
    // the file is open.
    std::unique_ptr<unsigned char[]> owned(new unsigned char[BufferSize]);
    DWORD access = GENERIC_WRITE;
    DWORD share = 0;
    DWORD disposition = OPEN_EXISTING;
    // A reader shares the file with other readers, while a writer shares it with nobody.
    // ModeCreate empties an existing file; the remaining mode needs the file to exist.
    if (mode == ModeRead) {
        access = GENERIC_READ;
        share = FILE_SHARE_READ;
    } else if (mode == ModeCreate) {
        disposition = CREATE_ALWAYS;
    }
    handle = CreateFileA(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        handle = nullptr;
        if (mode == ModeCreate)
            throw ExceptCreate(name);
        throw ExceptOpen(name);
    }
    buffer = owned.release();
    if (mode == ModeRead) {
        // Empty with a refill due: the first byte asked for fills the buffer.
        position = capacity;
        end = capacity;
    }
}

// Destructors are noexcept by default; without noexcept(false) a raise here would end the program.
File::~File() noexcept(false)
{
    // The handle is given back whatever fails; an error is raised only when
    // no other one is already leaving the scope that holds this File.
    const bool writeFailed = mode != ModeRead && !WriteAll(handle, buffer, position);
    position = 0;
    const bool closeFailed = !CloseHandle(handle);
    handle = nullptr;
    delete[] buffer;
    buffer = nullptr;
    // Compared with the count taken at construction rather than with zero, so a File made during
    // another error's unwinding can still report its own failure: 1 then and 1 now raises, 1 then
    // and 2 now stays silent.
    if (std::uncaught_exceptions() > errorsInFlight)
        return;
    if (writeFailed)
        throw ExceptWrite(name);
    if (closeFailed)
        throw ExceptClose(name);
}

int File::Fill()
{
    DWORD count = 0;
    if (!ReadFile(handle, buffer, capacity, &count, nullptr) || count > capacity)
        throw ExceptRead(name);
    position = 0;
    // Reading zero bytes is not an error: end becomes 0, equal to position, and GetByte reports
    // the end of the file.
    end = count;
    return 1;
}

void File::Flush()
{
    const DWORD count = position;
    // Reset before the write, so that after a failure the destructor does not send the same bytes
    // again.
    position = 0;
    if (!WriteAll(handle, buffer, count))
        throw ExceptWrite(name);
}

int File::GetByte(unsigned char* out)
{
    // Only a fully used buffer is refilled; a short read marks the end of the file. With 10000
    // bytes the second fill brings 1808, and GetByte returns 0 once position reaches 1808.
    if (position == capacity && !Fill())
        return 0;
    if (position == end)
        return 0;
    *out = buffer[position++];
    return 1;
}

int File::ReadLine(char* destination, int size)
{
    if (size < 1)
        return 0;
    int count = 0;
    // One byte is kept for the zero. The line feed is stored and counted, and a longer line
    // continues in the next call.
    while (count < size - 1) {
        unsigned char byte;
        if (!GetByte(&byte))
            break;
        destination[count++] = static_cast<char>(byte);
        if (byte == 0x0A)
            break;
    }
    destination[count] = '\0';
    return count;
}

void File::GetTime(FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite)
{
    if (!GetFileTime(handle, creation, lastAccess, lastWrite))
        throw ExceptGetTime(name);
}

void File::SetTime(const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite)
{
    if (!SetFileTime(handle, creation, lastAccess, lastWrite))
        throw ExceptSetTime(name);
}
