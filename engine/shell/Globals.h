// The engine's globals: each written once at start-up and only read after.
#pragma once

#include "common/Paths.h"
#include "common/Platform.h"

extern HINSTANCE ModuleInstance; // written first by WinMain
extern char SourceDir[PathSize]; // the update medium's directory, set by WinMain
extern HWND MainWindow;          // the progress dialog, set on WM_INITDIALOG
