#include "engine/shell/ConfirmDialogs.h"

#include <new>

#include "common/Format.h"
#include "common/Paths.h"
#include "engine/io/File.h"
#include "engine/io/FileTests.h"
#include "engine/resources/resource.h"
#include "engine/shell/Boxes.h"
#include "engine/shell/Globals.h"
#include "engine/shell/TypeAhead.h"

namespace {

constexpr std::size_t InfoTextSize = 512;

// A fill-in that cannot read its files shows why, in a box owned by the
// dialog, and ends the dialog with 0, which the caller takes as No.
void FailFillIn(HWND window, const File::Except& error)
{
    MessageBoxA(window, error.message != nullptr ? error.message : "", BoxCaption, MB_OK | MB_ICONERROR);
    EndDialog(window, 0);
}

// An allocation that failed while a dialog was filled in cannot travel
// through the platform's dialog code: the dialog ends, and the failure is
// raised again once DialogBoxParamA has returned (one dialog at a time).
bool fillInOutOfMemory = false;

template <typename FillIn>
void FillInGuarded(HWND window, FillIn fillIn)
{
    try {
        fillIn();
    } catch (const std::bad_alloc&) {
        fillInOutOfMemory = true;
        EndDialog(window, 0);
    }
}

void RaiseFillInFailure()
{
    if (fillInOutOfMemory) {
        fillInOutOfMemory = false;
        throw std::bad_alloc();
    }
}

// Yes and No end the dialog with their id; nothing else does, so Escape
// (IDCANCEL) leaves it open.
INT_PTR AnswerOnly(HWND window, WPARAM wParam)
{
    if (wParam == IDYES || wParam == IDNO) {
        EndDialog(window, static_cast<INT_PTR>(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

void FormatFileInfo(char* text, std::uint32_t size, const FILETIME* fileTime)
{
    // The conversions' results are not looked at; what they leave is shown.
    FILETIME local = *fileTime;
    SYSTEMTIME fields = {};
    FileTimeToLocalFileTime(fileTime, &local);
    FileTimeToSystemTime(&local, &fields);
    FormatText(text, InfoTextSize, "사이즈: %u바이트, 변경된 날짜 %d/%d/%d %02d:%02d:%02d", static_cast<unsigned>(size),
               fields.wYear, fields.wMonth, fields.wDay, fields.wHour, fields.wMinute, fields.wSecond);
}

void InitConfirmReplaceDialog(HWND window, const ReplacePaths* paths)
{
    FILETIME newTime;
    FILETIME installedTime;
    std::int32_t newSize;
    std::int32_t installedSize;
    try {
        File newFile(paths->newPath, File::ModeRead);
        File installedFile(paths->installedPath, File::ModeRead);
        newFile.GetTime(nullptr, nullptr, &newTime);
        installedFile.GetTime(nullptr, nullptr, &installedTime);
        newSize = GetExpandedSize(paths->newPath);
        installedSize = GetExpandedSize(paths->installedPath);
        // The installed file's File closes first, then the new file's.
    } catch (const File::Except& error) {
        FailFillIn(window, error);
        return;
    }

    char directory[PathSize];
    char name[PathSize];
    SplitPath(directory, name, paths->installedPath);
    char text[InfoTextSize];
    FormatText(text, sizeof text, "새 파일 ''%s'이 있습니다.", name);
    SetDlgItemTextA(window, IDC_TITLE, text);
    FormatFileInfo(text, static_cast<std::uint32_t>(newSize), &newTime);
    SetDlgItemTextA(window, IDC_NEW_INFO, text);
    FormatFileInfo(text, static_cast<std::uint32_t>(installedSize), &installedTime);
    SetDlgItemTextA(window, IDC_INSTALLED_INFO, text);
}

void InitConfirmReplaceJoinedDialog(HWND window, const char* installedPath)
{
    FILETIME installedTime;
    std::int32_t installedSize;
    try {
        File installedFile(installedPath, File::ModeRead);
        installedFile.GetTime(nullptr, nullptr, &installedTime);
        installedSize = GetExpandedSize(installedPath);
    } catch (const File::Except& error) {
        FailFillIn(window, error);
        return;
    }

    char directory[PathSize];
    char name[PathSize];
    SplitPath(directory, name, installedPath);
    char text[InfoTextSize];
    FormatText(text, sizeof text, "새 파일 ' '%s'이 있습니다.", name);
    SetDlgItemTextA(window, IDC_TITLE, text);
    FormatFileInfo(text, static_cast<std::uint32_t>(installedSize), &installedTime);
    SetDlgItemTextA(window, IDC_INSTALLED_INFO, text);
}

INT_PTR CALLBACK ConfirmReplaceDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        FillInGuarded(window, [=] { InitConfirmReplaceDialog(window, reinterpret_cast<const ReplacePaths*>(lParam)); });
        return TRUE;
    case WM_COMMAND:
        return AnswerOnly(window, wParam);
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK ConfirmReplaceJoinedDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        FillInGuarded(window, [=] { InitConfirmReplaceJoinedDialog(window, reinterpret_cast<const char*>(lParam)); });
        return TRUE;
    case WM_COMMAND:
        return AnswerOnly(window, wParam);
    default:
        return FALSE;
    }
}

bool ConfirmReplace(const char* newPath, const char* installedPath)
{
    ReplacePaths paths = {newPath, installedPath};
    DiscardTypeAhead();
    const INT_PTR answer = DialogBoxParamA(ModuleInstance, MAKEINTRESOURCEA(IDD_CONFIRM_REPLACE), MainWindow,
                                           ConfirmReplaceDialogProc, reinterpret_cast<LPARAM>(&paths));
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    RaiseFillInFailure();
    return answer == IDYES;
}

bool ConfirmReplaceJoined(const char* installedPath)
{
    DiscardTypeAhead();
    const INT_PTR answer = DialogBoxParamA(ModuleInstance, MAKEINTRESOURCEA(IDD_CONFIRM_JOINED), MainWindow,
                                           ConfirmReplaceJoinedDialogProc, reinterpret_cast<LPARAM>(installedPath));
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    RaiseFillInFailure();
    return answer == IDYES;
}
