/*
 * Turns a signal into an exception: Note merely stores its number, and CheckInterrupted throws it
 * later from ordinary code.
 */
#include "tools/update-media/base/Interrupted.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t Received = 0;

extern "C" void Note(int signal) { Received = signal; }

void Catch(int signal)
{
    // The former handler is known only once Note is installed, so an ignored signal is set back
    // afterwards.
    if (std::signal(signal, Note) == SIG_IGN)
        std::signal(signal, SIG_IGN);
}

} // namespace

void CatchInterruptions()
{
    Catch(SIGINT);
    Catch(SIGTERM);
}

void CheckInterrupted()
{
    if (Received != 0)
        throw Interrupted(Received);
}

bool InterruptionCame() { return Received != 0; }

const char* InterruptionName(int signal)
{
    return signal == SIGINT ? "Ctrl-C (SIGINT)" : signal == SIGTERM ? "SIGTERM" : "a signal";
}
