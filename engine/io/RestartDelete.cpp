#include "engine/io/RestartDelete.h"

#include <cstring>

#include "common/Paths.h"
#include "common/Platform.h"
#include "engine/io/WindowsVersion.h"

namespace {

// The largest [rename] section read back; the 95 family's own limit for a
// profile section.
constexpr DWORD SectionSize = 32767;

// Whether the zero-separated lines hold "NUL=path" already.
bool HasLine(const char* lines, const char* line)
{
    for (const char* at = lines; *at != '\0'; at += std::strlen(at) + 1)
        if (lstrcmpiA(at, line) == 0)
            return true;
    return false;
}

// The path as the 95 family reads WININIT.INI at its start, before it knows
// long file names: the file's short path, when the system gives one that
// fits. A path that is short already keeps its own bytes (the system may
// give it back in other letter case); without a short path it goes as it is.
const char* ShortPathOf(const char* path, char* shortPath)
{
    const DWORD length = GetShortPathNameA(path, shortPath, PathSize);
    if (length == 0 || length >= PathSize || lstrcmpiA(shortPath, path) == 0)
        return path;
    return shortPath;
}

} // namespace

void DeleteAtRestart(const char* path)
{
    if (std::strlen(path) >= PathSize)
        return;
    if (IsWindowsNT()) {
        MoveFileExA(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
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

    char shortPath[PathSize];
    const char* named = ShortPathOf(path, shortPath);

    // Every deletion is a line of its own key NUL, and writing a key sets
    // only its first line: a second file is added by writing the section
    // whole, with the lines already there. The section is read onto the
    // stack, not the heap: a deletion is still scheduled when the heap is
    // exhausted. (A static buffer would take its 32 KB in the program file.)
    char lines[SectionSize];
    const DWORD length = GetPrivateProfileSectionA("rename", lines, SectionSize, ini);
    if (length == 0) {
        WritePrivateProfileStringA("rename", "NUL", named, ini);
        return;
    }
    char line[4 + PathSize];
    std::strcpy(line, "NUL=");
    std::strcat(line, named);
    const std::size_t lineSize = std::strlen(line) + 1;
    // A section cut to fit (or with no room for the line) is left alone
    // rather than written back without its end.
    if (length >= SectionSize - 2 || length + lineSize + 1 > SectionSize || HasLine(lines, line))
        return;
    std::memcpy(lines + length, line, lineSize);
    lines[length + lineSize] = '\0';
    WritePrivateProfileSectionA("rename", lines, ini);
}
