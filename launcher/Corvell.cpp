// The launcher: one straight pass from its own file to the started engine.
// Each failure is shown once in a box and ends the pass; nothing written so
// far is removed but what a failed copy of the engine left, and the exit
// code is 0 in every case.
#include "launcher/Launcher.h"

#include <cstdint>

#include "common/FileSize.h"
#include "common/Format.h"
#include "common/Paths.h"
#include "launcher/resource.h"

const char LauncherCaption[] = "ZEMA 업데이트";

namespace {

const char EngineFileName[] = "Brevant.bin";

const char MessageModuleName[] = "모듈명을 취득할 수 없습니다.";
const char MessageTempDirectory[] = "템포러리 디렉토리를 취득할 수 없습니다.";
const char MessageDialog[] = "다이얼 로그를 표시할 수 없습니다.";
const char MessageCopy[] = "ZEMA 업데이트 본체를 복사하는데 실패했습니다.";
const char MessageStart[] = "ZEMA 업데이트 본체 기동시키는데 실패했습니다.";

// Program-wide buffers.
char OwnDirectory[PathSize];
char TempDirectory[PathSize];
char SystemText[SystemTextSize];

// Whether the copy is as long as its source; when not, *error is the error
// to show. A platform can take a read that fails midway (a bad sector, a
// disk pulled out) for the end of the file and report the cut copy as done:
// a copy shorter than its source is the failure of a read.
bool IsWholeCopy(const char* copy, const char* source, DWORD* error)
{
    std::uint64_t copied = 0;
    std::uint64_t original = 0;
    if (!MeasureFile(copy, &copied, nullptr) || !MeasureFile(source, &original, nullptr)) {
        *error = GetLastError();
        return false;
    }
    *error = ERROR_READ_FAULT;
    return copied == original;
}

// Whether the file at path is no longer the one of this size and time; false
// also when it cannot be measured (gone, or held), so nothing not ours goes.
bool HasChanged(const char* path, std::uint64_t size, const FILETIME& lastWrite)
{
    std::uint64_t sizeNow = 0;
    FILETIME lastWriteNow;
    return MeasureFile(path, &sizeNow, &lastWriteNow) &&
           (sizeNow != size || CompareFileTime(&lastWriteNow, &lastWrite) != 0);
}

} // namespace

// The launcher is built without the C++ runtime, so nothing is thrown: every path is
// checked before it is split or joined, and this is never reached. Were it,
// the launcher would end as after any failed step, with 0.
[[noreturn]] void PathTooLong(const char*, const char*)
{
    ExitProcess(0);
}

INT_PTR CALLBACK LauncherDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

const char* SystemErrorText(DWORD code)
{
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), SystemText, SystemTextSize,
                                        nullptr);
    if (length == 0)
        FormatText(SystemText, sizeof SystemText, "Error #%u\n", static_cast<unsigned>(code));
    return SystemText;
}

void ReportLaunchError(const char* message, DWORD code)
{
    char boxText[BoxTextSize];
    // The messages are short; a system text that would overflow the box is
    // shortened at a character boundary.
    FormatText(boxText, sizeof boxText, "%s\n%s", message, SystemErrorText(code));
    MessageBoxA(nullptr, boxText, LauncherCaption, MB_ICONERROR);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    char modulePath[PathSize];
    char namePart[PathSize];
    char source[PathSize];
    char destination[PathSize];
    char commandLine[CommandLineSize];

    // A result of PathSize means the platform cut the name to fit.
    const DWORD moduleLength = GetModuleFileNameA(instance, modulePath, PathSize);
    if (moduleLength == 0) {
        ReportLaunchError(MessageModuleName, GetLastError());
        return 0;
    }
    if (moduleLength >= PathSize) {
        ReportLaunchError(MessageModuleName, ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    SplitPath(OwnDirectory, namePart, modulePath);

    // A result of PathSize or more is the size the path would need.
    const DWORD tempLength = GetTempPathA(PathSize, TempDirectory);
    if (tempLength == 0) {
        ReportLaunchError(MessageTempDirectory, GetLastError());
        return 0;
    }
    if (tempLength >= PathSize) {
        TempDirectory[0] = '\0';
        ReportLaunchError(MessageTempDirectory, ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }

    // Visible at once through its template. No message is dispatched while
    // the copy runs, so it is painted here once.
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_PREPARING), nullptr, LauncherDialogProc, 0);
    if (dialog == nullptr) {
        ReportLaunchError(MessageDialog, GetLastError());
        return 0;
    }
    UpdateWindow(dialog);

    // A path that would not fit is the copy's failure, reported with the
    // system's text for a name that is too long.
    if (!JoinFits(OwnDirectory, EngineFileName) || !JoinFits(TempDirectory, EngineFileName)) {
        ReportLaunchError(MessageCopy, ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    JoinPath(source, OwnDirectory, EngineFileName);
    JoinPath(destination, TempDirectory, EngineFileName);

    // A copy left by an earlier run is overwritten, also one left read-only.
    // On failure the dialog stays on the screen under the box and goes with
    // the process, and what the failed copy left is deleted, but only that:
    // a copy left by an earlier run that the failed copy never wrote (one
    // that an engine still runs from cannot be overwritten) is told by its
    // size and time, and stays.
    std::uint64_t earlierSize = 0;
    FILETIME earlierTime = {};
    const bool earlier = GetFileAttributesA(destination) != INVALID_FILE_ATTRIBUTES;
    const bool earlierMeasured = earlier && MeasureFile(destination, &earlierSize, &earlierTime);
    SetFileAttributesA(destination, FILE_ATTRIBUTE_NORMAL);
    DWORD copyError = NO_ERROR;
    const bool copied = CopyFileA(source, destination, FALSE) != FALSE;
    if (!copied)
        copyError = GetLastError();
    if (!copied || !IsWholeCopy(destination, source, &copyError)) {
        if (copied || !earlier || (earlierMeasured && HasChanged(destination, earlierSize, earlierTime))) {
            SetFileAttributesA(destination, FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(destination);
        }
        ReportLaunchError(MessageCopy, copyError);
        return 0;
    }
    // The copy keeps the attributes of the engine file: from a CD it would be
    // read-only, and neither the deletion at restart nor the next run's copy
    // could remove it.
    SetFileAttributesA(destination, FILE_ATTRIBUTE_NORMAL);
    DestroyWindow(dialog);

    // The temp path is quoted, as it may hold blanks; the engine takes all
    // that follows its own name, blanks included, as the medium path.
    // Both paths are shorter than PathSize, so the line always fits.
    FormatText(commandLine, sizeof commandLine, "\"%s\" %s", destination, source);
    if (WinExec(commandLine, SW_SHOWNORMAL) <= 31)
        MessageBoxA(nullptr, MessageStart, LauncherCaption, MB_ICONERROR);
    return 0;
}
