// Our stand-in for the part of the Win32 API that the programs call, for the
// native build. Written from what the programs expect of each call; names and
// values are those of the platform, so the same assertions hold natively and
// on Windows. Each area has a header of its own.
#pragma once

#include "standin/base.h"
#include "standin/files.h"
#include "standin/strings.h"
#include "standin/lz.h"
#include "standin/registry.h"
#include "standin/system.h"
#include "standin/ui.h"
#include "standin/ui_modeless.h"
