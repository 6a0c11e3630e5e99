#include "engine/io/FileCat.h"

#include <cstring>
#include <memory>

namespace {

constexpr DWORD BufferSize = 8192;

} // namespace

FileCat::ExceptCreate::ExceptCreate(const char* name) { Format("'%s' 파일을 작성할 수 없습니다.", name); }
FileCat::ExceptOpen::ExceptOpen(const char* name) { Format("'%s' 파일을 열 수 없습니다.", name); }
FileCat::ExceptGetTime::ExceptGetTime(const char* name) { Format("'%s' 파일의 시각을 읽을 수 없습니다.", name); }
FileCat::ExceptRead::ExceptRead(const char* name) { Format("'%s' 파일을 읽을 수 없습니다.", name); }
FileCat::ExceptWrite::ExceptWrite(const char* name) { Format("'%s' 파일을 써 넣을 수 없습니다.", name); }

FileCat::FileCat(const char* outputName)
    : timeCaptured(0), time{0, 0}, handle(nullptr), buffer(nullptr), outputName(outputName), temp(outputName)
{
    std::unique_ptr<unsigned char[]> owned(new unsigned char[BufferSize]);
    // A blank destination joins onto the install directory itself: refuse it
    // here, before any part is appended, as creating it would fail.
    const std::size_t length = std::strlen(outputName);
    if (length == 0 || outputName[length - 1] == '\\')
        throw ExceptCreate(outputName);
    if (temp.DestinationIsFolder())
        throw ExceptCreate(outputName);
    if (!temp.Reserve())
        throw ExceptCreate(outputName);
    handle = CreateFileA(temp.Path(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        handle = nullptr;
        throw ExceptCreate(outputName); // temp's destructor deletes the reserved name
    }
    buffer = owned.release();
}

FileCat::~FileCat()
{
    // Without Finish the join did not complete: the temporary output goes
    // (temp's destructor deletes it) and the installed file stays as it was.
    if (handle != nullptr)
        CloseHandle(handle);
    handle = nullptr;
    delete[] buffer;
    buffer = nullptr;
}

void FileCat::Append(const char* partName)
{
    const HANDLE part = CreateFileA(partName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (part == INVALID_HANDLE_VALUE)
        throw ExceptOpen(partName);
    if (!timeCaptured) {
        if (!GetFileTime(part, nullptr, nullptr, &time)) {
            CloseHandle(part);
            throw ExceptGetTime(outputName);
        }
        timeCaptured = 1;
    }
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(part, buffer, BufferSize, &count, nullptr) || count > BufferSize) {
            CloseHandle(part);
            throw ExceptRead(partName);
        }
        if (count == 0)
            break;
        DWORD written = 0;
        if (!WriteFile(handle, buffer, count, &written, nullptr) || written != count) {
            CloseHandle(part);
            throw ExceptWrite(outputName);
        }
    }
    CloseHandle(part);
    DeleteFileA(partName);
}

void FileCat::Finish()
{
    // The complete output gets its times before it is put in place; a
    // failure here leaves the installed file as it was.
    const BOOL stamped = !timeCaptured || SetFileTime(handle, &time, &time, &time);
    const BOOL closed = CloseHandle(handle);
    handle = nullptr;
    if (!stamped || !closed || !temp.PutInPlace())
        throw ExceptWrite(outputName);
    // Again in place, for the creation time a rename may carry over from
    // the old file; the file is complete, so nothing is raised from here.
    if (timeCaptured)
        temp.Restamp(time);
    SetFileAttributesA(outputName, FILE_ATTRIBUTE_NORMAL);
}
