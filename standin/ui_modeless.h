// Modeless dialogs of the stand-in, as the launcher's preparing dialog uses
// them: created visible from a template, never given a message loop, and
// destroyed by the program or left to go with the process.
#pragma once

#include "standin/base.h"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#define SW_SHOWNORMAL 1

// Creates the dialog of an integer template id, sends its procedure
// WM_INITDIALOG with param and returns the window; fails (null, last error
// set) where a test made it fail. Recorded in standin::ModelessDialogs.
HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                               LPARAM param);
// Sends WM_DESTROY and closes a window made by CreateDialogParamA; FALSE
// with ERROR_INVALID_WINDOW_HANDLE for any other or a closed one.
BOOL WINAPI DestroyWindow(HWND window);

#define ERROR_INVALID_WINDOW_HANDLE 1400L

// Until the stand-in's message boxes land in ui.h: the declarations the
// launcher compiles against (no definitions; nothing links them yet).
#ifndef MB_ICONERROR
#define MB_ICONERROR 0x00000010L
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL WINAPI UpdateWindow(HWND window);
#endif
