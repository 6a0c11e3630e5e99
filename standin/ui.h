// User-interface calls of the stand-in: dialogs, message boxes, controls.
#pragma once

#include "standin/base.h"
