/*
 * Defines the shared globals, null or empty until WinMain and the progress dialog fill them.
 */
#include "engine/shell/Globals.h"

HINSTANCE ModuleInstance = nullptr;
char SourceDir[PathSize] = "";
HWND MainWindow = nullptr;
