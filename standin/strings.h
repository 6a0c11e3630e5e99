// The 8-bit string functions and the formatter of the stand-in.
#pragma once

#include "standin/base.h"

LPSTR WINAPI lstrcpyA(LPSTR destination, LPCSTR source);
LPSTR WINAPI lstrcpynA(LPSTR destination, LPCSTR source, int maxLength);
LPSTR WINAPI lstrcatA(LPSTR destination, LPCSTR source);
int WINAPI lstrlenA(LPCSTR text);
int WINAPI lstrcmpiA(LPCSTR first, LPCSTR second);
int WINAPI lstrcmpA(LPCSTR first, LPCSTR second);
// As on the platform: at most 1024 characters are written, with the zero.
int wsprintfA(LPSTR out, LPCSTR format, ...);
