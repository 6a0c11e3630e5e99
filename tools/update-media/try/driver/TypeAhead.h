// The script's type-ahead (Script.h): Enter pressed three times as the
// keyboard does, while the run is busy between two files it writes.
#pragma once

#include <windows.h>

#include <string>

#include "Script.h"

// Waits until the run has written action.text, presses Enter three times
// (SendInput) while a window of the process engine is in front, and checks
// that the run has not yet written action.then. note gets the transcript's
// line: what was typed, or why it could not be typed ahead. Quick between
// the two files: the run may be busy there for half a second only.
bool TypeAhead(const Action& action, DWORD engine, DWORD timeout, std::string& note);
