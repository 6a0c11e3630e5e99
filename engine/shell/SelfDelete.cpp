#include <cstring>

#include "common/Paths.h"
#include "common/Platform.h"
#include "engine/io/WindowsVersion.h"
#include "engine/shell/UpdateRun.h"

void ScheduleSelfDelete()
{
    // Only the launcher's copy in the temp directory is deleted: an engine
    // started from the medium (or from anywhere else) stays.
    char engine[PathSize];
    const DWORD length = GetModuleFileNameA(nullptr, engine, PathSize);
    if (length == 0 || length >= PathSize)
        return;
    char temp[PathSize];
    const DWORD tempLength = GetTempPathA(PathSize, temp);
    if (tempLength == 0 || tempLength >= PathSize)
        return;
    if (temp[tempLength - 1] == '\\')
        temp[tempLength - 1] = '\0';
    char directory[PathSize];
    char name[PathSize];
    SplitPath(directory, name, engine);
    if (lstrcmpiA(directory, temp) != 0)
        return;

    if (IsWindowsNT()) {
        MoveFileExA(engine, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        return;
    }
    // The 95 family deletes the files named NUL=path in [rename] of
    // WININIT.INI when it starts.
    static const char iniName[] = "WININIT.INI";
    char windows[PathSize];
    const UINT windowsLength = GetWindowsDirectoryA(windows, PathSize);
    if (windowsLength == 0 || windowsLength + 1 + sizeof iniName > PathSize)
        return;
    char ini[PathSize];
    JoinPath(ini, windows, iniName);
    WritePrivateProfileStringA("rename", "NUL", engine, ini);
}
