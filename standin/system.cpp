#include <cstring>

#include "standin/control.h"
#include "standin/windows.h"

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info)
{
    if (standin::ShouldFail("GetVersionExA"))
        return FALSE;
    if (info == nullptr || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const bool nt = standin::IsWindowsNT();
    info->dwMajorVersion = 4;
    info->dwMinorVersion = nt ? 0 : 10;
    info->dwBuildNumber = nt ? 1381 : 2222;
    info->dwPlatformId = nt ? VER_PLATFORM_WIN32_NT : VER_PLATFORM_WIN32_WINDOWS;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}
