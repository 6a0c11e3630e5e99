#include "engine/io/FileTests.h"

#include "common/Platform.h"
#include "engine/io/File.h"

bool FileExists(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool InstalledIsNotOlder(const char* newPath, const char* installedPath)
{
    FILETIME newTime;
    FILETIME installedTime;
    try {
        File newFile(newPath, File::ModeRead);
        File installedFile(installedPath, File::ModeRead);
        newFile.GetTime(nullptr, nullptr, &newTime);
        installedFile.GetTime(nullptr, nullptr, &installedTime);
    } catch (const File::Except&) {
        // Missing or unreadable: the new file is copied without a question.
        return false;
    }
    return CompareFileTime(&newTime, &installedTime) <= 0;
}

std::int32_t GetExpandedSize(const char* path)
{
    OFSTRUCT reopen;
    // The platform's prototype takes a writable name; it does not write it.
    const INT handle = LZOpenFileA(const_cast<LPSTR>(path), &reopen, OF_READ);
    // Every negative result is an error code (unknown method, unreadable
    // header, ...), none of them a handle to measure.
    if (handle < 0)
        throw File::ExceptOpen(path);
    const LONG size = LZSeek(handle, 0, 2);
    LZClose(handle);
    return size;
}
