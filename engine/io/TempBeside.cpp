#include "engine/io/TempBeside.h"

#include <cstring>

#include "common/Format.h"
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

// GetTempFileNameA refuses a folder longer than this (MAX_PATH - 14); in a
// folder it takes, its name always fits the path limit.
constexpr std::size_t TempFileNameFolderLimit = MAX_PATH - 14;

// How many names of our own are tried before giving up.
constexpr unsigned OwnNameTries = 256;

// In a folder too long for GetTempFileNameA: a name of our own, created
// empty and exclusively as that call creates its names, in the room the
// folder leaves for a name. The form shrinks with the room: the prefix, up
// to four hexadecimal digits and ".TMP"; the prefix and four digits; digits
// alone, down to one. A name already there (a file or a folder) is passed
// over for the next one; any other failure ends the search.
bool ReserveOwnName(const char* directory, const char* prefix, char* path)
{
    path[0] = '\0';
    const std::size_t length = std::strlen(directory);
    const std::size_t used = length + (length > 0 && directory[length - 1] == '\\' ? 0 : 1);
    if (used >= PathSize - 1)
        return false;
    const std::size_t room = PathSize - 1 - used;
    const std::size_t prefixLength = std::strlen(prefix);
    const char* const tail = room >= prefixLength + 4 + 4 ? ".TMP" : "";
    const char* const lead = room >= prefixLength + 4 ? prefix : "";
    std::size_t digits = room - std::strlen(lead) - std::strlen(tail);
    if (digits > 4)
        digits = 4;
    const unsigned names = 1u << (4 * digits);
    for (unsigned number = 0; number < names && number < OwnNameTries; ++number) {
        char name[16];
        if (!FormatText(name, sizeof name, "%s%X%s", lead, number, tail) || !JoinFits(directory, name))
            break;
        JoinPath(path, directory, name);
        const HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED)
            break;
    }
    path[0] = '\0';
    return false;
}

// A unique name in directory, the file created empty: GetTempFileNameA's
// (prefix, hexadecimal number, ".TMP") where the folder is short enough
// for it, else one of our own that fits beside the installed file.
bool ReserveName(const char* directory, const char* prefix, char* path)
{
    if (std::strlen(directory) > TempFileNameFolderLimit)
        return ReserveOwnName(directory, prefix, path);
    if (GetTempFileNameA(directory, prefix, 0, path) == 0) {
        path[0] = '\0';
        return false;
    }
    return true;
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
    if (!ReserveName(directory, "zuo", aside))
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
    return ReserveName(directory, "zu", path);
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
