// The engine's entry, progress dialog and the update run.
#pragma once

#include "common/Platform.h"

// The private message that starts the run. It is posted once on
// WM_INITDIALOG; its handler runs the whole update synchronously, so the
// dialog's own message loop is idle meanwhile (boxes and dialogs pump).
constexpr UINT WM_RUNUPDATE = WM_USER + 100;

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The whole run; raises nothing.
void RunUpdate(HWND window);
// Schedules the running engine file for deletion at restart, only when it
// lies in the temp directory. Reports nothing.
void ScheduleSelfDelete();
// The argument string as the platform's GUI start-up hands it to WinMain.
const char* ArgumentString(const char* commandLine);
