// The launcher "Corvell.exe": copies the engine file "Brevant.bin" from its
// own directory into the temp directory and starts that copy, handing it the
// path of the engine file on the medium. It shows the preparing dialog while
// it copies, reports each failure in a box and always ends with 0.
#pragma once

#include "common/Platform.h"

// Sizes of the launcher's text buffers.
constexpr unsigned SystemTextSize = 1024;
constexpr unsigned BoxTextSize = 512;
// The command line: two paths of at most 259 characters, the quotes around
// the first, one blank and the terminating zero.
constexpr unsigned CommandLineSize = 522;

extern const char LauncherCaption[];

#ifndef _WIN32
// The platform's headers declare it on Windows.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
#endif

// The preparing dialog's procedure: leaves every message to the dialog manager.
INT_PTR CALLBACK LauncherDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shows message, a newline and the system's text for code in an error box
// without owner. The box text is bounded to BoxTextSize: a system text too
// long for it is shortened at a character boundary.
void ReportLaunchError(const char* message, DWORD code);

// The system's text for code in the program-wide buffer of SystemTextSize,
// or "Error #<code>\n" when the system has none.
const char* SystemErrorText(DWORD code);
