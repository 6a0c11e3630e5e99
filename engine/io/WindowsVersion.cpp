/*
 * Asks the system for its platform id through a structure whose size field must be filled in
 * before the call.
 */
#include "engine/io/WindowsVersion.h"

#include "common/Platform.h"

bool IsWindowsNT()
{
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info; // 148
    if (!GetVersionExA(&info))
        return false;
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}
