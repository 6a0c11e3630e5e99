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
