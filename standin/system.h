// System calls of the stand-in: module, temp and Windows directories,
// version, profile strings, process start and system texts.
#pragma once

#include "standin/base.h"

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

// Reports NT or the 95 family as standin::SetWindowsNT chose.
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info);

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

// The module file name that standin::SetModuleFileName chose (default
// "C:\TEMP\Brevant.bin"); 0 when it does not fit, as the platform does.
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
// The temp path that standin::SetTempPath chose (default "C:\TEMP\"): its
// length, or the size needed when the buffer is too small.
DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer);
DWORD WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size);
// Profile files live in memory (standin::ProfileLines). Writing a key sets
// its first line, as the platform does: a second line of the same key can
// only be had by writing the whole section.
BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// "key=value" lines, each ended by a zero, and one more zero; the length
// without the last zero, or size - 2 when the section was cut to fit.
DWORD WINAPI GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);
// Replaces the section's lines with lines, given as GetPrivateProfileSectionA gives them.
BOOL WINAPI WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR fileName);
// Recorded (standin::StartedPrograms); answers standin::SetWinExecResult (33).
UINT WINAPI WinExec(LPCSTR commandLine, UINT show);
// No test expects a program to end itself: the stand-in aborts, loudly.
[[noreturn]] void WINAPI ExitProcess(UINT exitCode);
// In the time zone that standin::SetTimeZoneBias chose (minutes east of UTC).
BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* universal, LPFILETIME local);
BOOL WINAPI FileTimeToSystemTime(const FILETIME* time, LPSYSTEMTIME systemTime);
BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME time);

#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
// Texts for a few codes (standin::SetSystemText adds others); 0 otherwise.
DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                            DWORD size, void* arguments);
