// Basic types, calling conventions and error codes of the stand-in.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// Fixed at 32 bits, because unsigned long is 64 bits wide on many hosts; error codes and the
// halves of a FILETIME count on this width.
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef std::uint32_t UINT;
typedef std::int32_t INT;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef DWORD* LPDWORD;
typedef BYTE* LPBYTE;
// Wide enough to hold a pointer, so a handle survives the trip to an integer and back.
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t INT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef void* HANDLE;
typedef HANDLE* PHANDLE;
// A file as the LZ library takes it: the file's HANDLE as an integer,
// (HFILE)(INT_PTR)handle, and back again, (HANDLE)(INT_PTR)hfile.
typedef int HFILE;
#define HFILE_ERROR ((HFILE)-1)

// Declared but not defined here, so HWND, HKEY and the others are distinct pointer types that the
// compiler refuses to mix; HANDLE is void* and lacks that check.
struct StandinInstance;
struct StandinWindow;
struct StandinKey;
struct StandinCursor;
struct StandinIcon;
typedef StandinInstance* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef StandinWindow* HWND;
typedef StandinKey* HKEY;
typedef StandinCursor* HCURSOR;
typedef StandinIcon* HICON;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Counts the terminating zero, so the longest path has 259 characters.
#define MAX_PATH 260

#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_CALL_NOT_IMPLEMENTED 120L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_DISK_FULL 112L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_BADKEY 1010L

#define LOWORD(l) ((WORD)((UINT_PTR)(l) & 0xffff))
#define HIWORD(l) ((WORD)(((UINT_PTR)(l) >> 16) & 0xffff))
// The first argument is the low word: MAKELONG(0x1234, 0x5678) is 0x56781234.
#define MAKELONG(a, b) ((LONG)(((WORD)((UINT_PTR)(a) & 0xffff)) | ((DWORD)((WORD)((UINT_PTR)(b) & 0xffff))) << 16))
// Passes through DWORD so that a high word of 0x8000 or more is not sign-extended in a 64-bit
// LPARAM.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
// Carries a 16-bit id in a pointer: 101 becomes address 101, which must not be read as text.
#define MAKEINTRESOURCEA(i) ((LPSTR)((UINT_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA

DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD code);
