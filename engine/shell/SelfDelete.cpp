#include <cstring>

#include "common/Paths.h"
#include "common/Platform.h"
#include "engine/io/RestartDelete.h"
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

    DeleteAtRestart(engine);
}
