// The one include through which all program code reaches the platform.
// On Windows: the system headers. Elsewhere: our stand-in, which declares
// the same names with the same values, so code and tests read alike.
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <commctrl.h>
#include <lzexpand.h>
#else
#include "standin/windows.h"
#endif
