#include "engine/io/TempBeside.h"

#include <cstring>

#include "common/Platform.h"
#include "engine/io/RestartDelete.h"
#include "engine/io/WindowsVersion.h"

namespace {

// The directory part of a path, "." style: "" becomes the current directory.
void DirectoryOf(char* directory, const char* path)
{
    char name[PathSize];
    SplitPath(directory, name, path);
    if (directory[0] == '\0')
        std::strcpy(directory, ".");
    else if (directory[std::strlen(directory) - 1] == ':')
        std::strcat(directory, "\\"); // "C:" alone would mean C's current directory
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Deletes a file of ours beside the installed one; one that resists (left
// read-only, or held for a moment by another program) is tried once more
// with its attributes cleared, and then left to the next restart, so that
// no file of ours stays in the install directory for good.
void DeleteOurs(const char* path)
{
    if (DeleteFileA(path) || !Exists(path))
        return;
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileA(path) && Exists(path))
        DeleteAtRestart(path);
}

bool IsFolder(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The 95 family has no MoveFileExA: move the old file aside, the new one in.
bool ReplaceByMoves(const char* temp, const char* destination)
{
    if (!Exists(destination))
        return MoveFileA(temp, destination) != FALSE;
    char directory[PathSize];
    DirectoryOf(directory, destination);
    char aside[PathSize];
    if (GetTempFileNameA(directory, "zuo", 0, aside) == 0)
        return false;
    DeleteFileA(aside);
    if (!MoveFileA(destination, aside)) {
        // The reserved name may still be there (its deletion failed): while
        // the installed file is in its place, the name holds nothing of it.
        if (Exists(destination))
            DeleteOurs(aside);
        return false;
    }
    if (!MoveFileA(temp, destination)) {
        MoveFileA(aside, destination);
        return false;
    }
    DeleteOurs(aside);
    return true;
}

} // namespace

TempBeside::TempBeside(const char* destination) : destination(destination), placed(false)
{
    path[0] = '\0';
}

TempBeside::~TempBeside()
{
    if (path[0] != '\0' && !placed) {
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path);
    }
}

bool TempBeside::Reserve()
{
    char directory[PathSize];
    DirectoryOf(directory, destination);
    if (GetTempFileNameA(directory, "zu", 0, path) == 0) {
        path[0] = '\0';
        return false;
    }
    return true;
}

bool TempBeside::DestinationIsFolder() const { return IsFolder(GetFileAttributesA(destination)); }

bool TempBeside::PutInPlace()
{
    const DWORD attributes = GetFileAttributesA(destination);
    // A folder is never put aside or replaced: the 95 family's MoveFileA
    // would move it, files and all, out of the application's way.
    if (IsFolder(attributes))
        return false;
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesA(destination, FILE_ATTRIBUTE_NORMAL);
    const bool moved = IsWindowsNT() ? MoveFileExA(path, destination, MOVEFILE_REPLACE_EXISTING) != FALSE
                                     : ReplaceByMoves(path, destination);
    if (!moved) {
        if (attributes != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesA(destination, attributes);
        return false;
    }
    placed = true;
    return true;
}

void TempBeside::Restamp(const FILETIME& time)
{
    const HANDLE file = CreateFileA(destination, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    SetFileTime(file, &time, &time, &time);
    CloseHandle(file);
}
