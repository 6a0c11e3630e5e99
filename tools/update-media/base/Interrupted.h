// Ctrl-C and SIGTERM. The handler only notes the signal; the work stops at
// its next check by raising Interrupted, which is no MediaError and no
// engine Exception, so no command catches it: it unwinds every work folder
// and temporary file on its way to main, which says so and exits 128 plus
// the signal's number (130, 143).
#pragma once

class Interrupted {
public:
    explicit Interrupted(int signal) : signal(signal) {}
    int signal;
};

// Installs the handlers for SIGINT and SIGTERM; a signal that the tool was
// started with ignored (a job started in the background) stays ignored.
void CatchInterruptions();

// Raises Interrupted when a signal has come since CatchInterruptions.
void CheckInterrupted();
// True when one has come: for work that removes what it made, then raises.
bool InterruptionCame();

// The signal's name as a maker knows it ("Ctrl-C", "SIGTERM").
const char* InterruptionName(int signal);
