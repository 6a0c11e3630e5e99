#include <cstring>

#include "common/Paths.h"
#include "common/Platform.h"
#include "engine/io/RestartDelete.h"
#include "engine/shell/UpdateRun.h"

namespace {

// Whether the file path lies directly in directory (as GetTempPathA gives
// it, with or without its trailing backslash), without regard to letter case.
bool LiesIn(const char* path, const char* directory)
{
    char folder[PathSize];
    CopyPath(folder, directory);
    const std::size_t length = std::strlen(folder);
    if (length > 0 && folder[length - 1] == '\\')
        folder[length - 1] = '\0';
    char parent[PathSize];
    char name[PathSize];
    SplitPath(parent, name, path);
    return lstrcmpiA(parent, folder) == 0;
}

// The short form of an existing path; false when the system gives none
// that fits.
bool ShortForm(const char* path, char* out)
{
    const DWORD length = GetShortPathNameA(path, out, PathSize);
    return length != 0 && length < PathSize;
}

} // namespace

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
    // TEMP is often set in its short form (C:\DOCUME~1\...\TEMP) while the
    // engine's path is long, or the other way round: where the two differ as
    // given, both are compared in their short forms. The short forms are
    // taken of the whole file and of the folder as given, never of a bare
    // drive ("C:" would be that drive's current folder).
    if (!LiesIn(engine, temp)) {
        char shortEngine[PathSize];
        char shortTemp[PathSize];
        if (!ShortForm(engine, shortEngine) || !ShortForm(temp, shortTemp) || !LiesIn(shortEngine, shortTemp))
            return;
    }

    DeleteAtRestart(engine);
}
