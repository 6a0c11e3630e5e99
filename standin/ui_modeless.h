// Modeless dialogs of the stand-in, as the launcher's preparing dialog uses
// them: created visible from a template, never given a message loop, and
// destroyed by the program or left to go with the process. Their handles are
// not windows of the modal dialog manager (standin/ui.h): calls there that
// take a window refuse them (UpdateWindow answers FALSE), as they would a
// window of another thread.
#pragma once

#include "standin/base.h"
#include "standin/ui.h"

// Creates the dialog of an integer template id, sends its procedure
// WM_INITDIALOG with param and returns the window; fails (null, last error
// set) where a test made it fail. Recorded in standin::ModelessDialogs.
HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                               LPARAM param);
// Sends WM_DESTROY and closes a window made by CreateDialogParamA; FALSE
// with ERROR_INVALID_WINDOW_HANDLE for any other or a closed one.
BOOL WINAPI DestroyWindow(HWND window);
