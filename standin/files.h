// File calls of the stand-in. Windows paths map onto host folders that a
// test chooses (standin::MapDrive); names resolve without regard to case.
#pragma once

#include "standin/base.h"

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;
typedef const FILETIME* LPCFILETIME;

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped);
BOOL WINAPI CloseHandle(HANDLE object);
BOOL WINAPI GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);
// The low word of the file's size, the high word in *high when high is not
// null (without it a file of 4 GB or more answers its low word alone). On
// failure INVALID_FILE_SIZE with the last error set; a size whose low word
// is INVALID_FILE_SIZE sets the last error to NO_ERROR, so the two differ.
DWORD WINAPI GetFileSize(HANDLE file, LPDWORD high);
BOOL WINAPI SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite);
LONG WINAPI CompareFileTime(const FILETIME* first, const FILETIME* second);
DWORD WINAPI GetFileAttributesA(LPCSTR name);
BOOL WINAPI SetFileAttributesA(LPCSTR name, DWORD attributes);
BOOL WINAPI DeleteFileA(LPCSTR name);
BOOL WINAPI MoveFileA(LPCSTR existing, LPCSTR newName);
BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags);
BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR newName, BOOL failIfExists);
UINT WINAPI GetTempFileNameA(LPCSTR directory, LPCSTR prefix, UINT unique, LPSTR tempFileName);
BOOL WINAPI CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security);

// The short (8.3) path of an existing file or folder, by the stand-in's own
// rule (the platform's file systems each have theirs; this one is enough to
// tell a short path from a long one in tests):
// - the drive ("C:"), the separators, "." and ".." stay as given;
// - a component that is a short name already (1 to 8 bytes, or 1 to 8, a
//   dot and 1 to 3; no blank, no second dot, none of "+,;=[]) comes back in
//   upper case, as the 95 family's file system keeps it (only ASCII letters
//   change: the two bytes of a code page 949 character stay as they are);
// - any other component is shortened: blanks and all dots but the last are
//   dropped, each of "+,;=[] becomes '_', ASCII letters go to upper case,
//   the extension (after the last dot) is cut to 3 bytes and the base to 6,
//   then "~N" follows the base (with N of two digits the base is cut to 5).
//   A code page 949 character is never cut in two: its part goes whole or
//   not at all. N counts from 1 over the folder's long names that shorten
//   to the same base and extension, in the order of their bytes, skipping
//   any short name that a file of the folder has already.
// Returns the short path's length without its zero; the size needed, zero
// included, when the buffer is smaller (the buffer is then not written); 0
// when the path names nothing (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND).
DWORD WINAPI GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD size);
