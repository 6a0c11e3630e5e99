#include "engine/io/FileTests.h"

#include "common/Platform.h"
#include "engine/io/File.h"
#include "engine/io/LzFile.h"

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
    // Shared for reading and writing, as the LZ library's own opening call
    // shares a file it opens for reading (compatibility mode): the
    // confirmation dialogs measure files that they hold open themselves.
    LzFile file(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
    return LZSeek(file.Get(), 0, 2);
}
