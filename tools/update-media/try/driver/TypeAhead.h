// The script's type-ahead (Script.h): Enter pressed three times as the
// keyboard does, right behind the click that sets a long run going.
#pragma once

#include <windows.h>

#include <string>

#include "Script.h"

// What a type-ahead came to. Inconclusive: the keys may not have been typed
// ahead (another program's window was in front, or the run had written
// action.text before they had gone in), so the run can show nothing.
enum class TypedAhead { Typed, Inconclusive, Failed };

// Called right after the click on a window of the process engine has been
// posted: presses Enter three times (SendInput) to the window in front,
// which must be the engine's, and checks that the run has not yet written
// the file action.text. A thread takes the input in its queue only after
// the messages posted to it, so the window closes on the click whenever the
// keys come, and they wait in the queue while the run is busy. Whether they
// came in time is told by the file, not by a clock: the run must not have
// got past it while the driver made two calls. note gets the transcript's
// line.
TypedAhead TypeAhead(const Action& action, DWORD engine, std::string& note);
