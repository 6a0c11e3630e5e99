#include "common/FileSize.h"

bool MeasureFile(const char* path, std::uint64_t* size, FILETIME* lastWrite)
{
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // A low word of all ones is a size like any other when the last error
    // says so: the platform sets it only when the call fails.
    SetLastError(NO_ERROR);
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    bool measured = low != INVALID_FILE_SIZE || GetLastError() == NO_ERROR;
    if (measured && lastWrite != nullptr)
        measured = GetFileTime(file, nullptr, nullptr, lastWrite) != FALSE;
    // The file was only read: its close is not looked at, and does not
    // change the last error that a failure above left.
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    if (measured)
        *size = (static_cast<std::uint64_t>(high) << 32) | low;
    return measured;
}
