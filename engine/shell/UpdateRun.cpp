#include "engine/shell/UpdateRun.h"

#include <cstring>
#include <new>

#include "common/Paths.h"
#include "engine/install/Updater.h"
#include "engine/io/Exception.h"
#include "engine/info/UpdateInfo.h"
#include "engine/resources/resource.h"
#include "engine/shell/Boxes.h"
#include "engine/shell/Globals.h"

namespace {

constexpr const char* InfoFileName = "Corvell.fix";
constexpr const char* RestartNotice = "ZEMA 업데이트 템포러리 파일을 삭제하시려면 \n시스템을 재시작하십시오.";

} // namespace

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        MainWindow = window;
        // A run that cannot be started would leave the dialog open for good,
        // with nothing to close it: it ends as a dialog that could not be made.
        if (!PostMessageA(window, WM_RUNUPDATE, 0, 0))
            EndDialog(window, 0);
        return TRUE;
    case WM_RUNUPDATE:
        RunUpdate(window);
        EndDialog(window, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

void RunUpdate(HWND window)
{
    HWND progressBar = GetDlgItem(window, IDC_PROGRESS);
    try {
        // Made in this order and released in the reverse one, the Updater
        // first, also when an error ends the block.
        UpdateInfo info;
        info.Parse(InfoFileName);
        ShowUpdateTitle(window, info.appName);

        Updater updater(info);
        if (!updater.LocateInstall()) {
            if (updater.MainOnly)
                ReportMainOnly(window, info.appName);
            else
                ReportNotSetUp(window, info.appName);
            return;
        }
        if (!AskStartUpdate(window, info.appName))
            return;

        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        UpdateWindow(window);
        updater.ApplyEntries(window, progressBar);
        ReportDone(window, info.appName);
    } catch (const Exception& error) {
        MessageBoxA(window, error.message != nullptr ? error.message : "", BoxCaption, MB_OK | MB_ICONERROR);
    } catch (const std::bad_alloc&) {
        // Memory ran out (on a machine of 8 MB): told like any error; what
        // the failing step had made is gone with the objects that made it.
        MessageBoxA(window, Messages::OutOfMemory, BoxCaption, MB_OK | MB_ICONERROR);
    }
    ScheduleSelfDelete();
    MessageBoxA(window, RestartNotice, BoxCaption, MB_ICONINFORMATION);
}
