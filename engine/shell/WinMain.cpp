// The engine's entry point. Natively it is part of the engine's library, so
// that the tests start the engine as the platform would.
#include <cstring>

#include "common/Paths.h"
#include "common/Platform.h"
#include "engine/resources/resource.h"
#include "engine/shell/Globals.h"
#include "engine/shell/UpdateRun.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR argument, int)
{
    ModuleInstance = instance;
    InitCommonControls();

    // The argument is the engine file on the medium, taken whole; without
    // one, the engine's own file. A path that does not fit is never cut: the
    // engine then ends as when its own name cannot be read.
    char path[PathSize];
    if (argument != nullptr && argument[0] != '\0') {
        if (std::strlen(argument) >= PathSize)
            return 0;
        std::strcpy(path, argument);
    } else {
        const DWORD length = GetModuleFileNameA(instance, path, PathSize);
        if (length == 0 || length >= PathSize)
            return 0;
    }
    char name[PathSize];
    SplitPath(SourceDir, name, path);

    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_PROGRESS), nullptr, MainDialogProc, 0);
    return 0;
}
