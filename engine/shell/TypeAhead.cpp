/*
 * Drains the keyboard range of the thread's message queue; waiting mouse messages stay.
 */
#include "engine/shell/TypeAhead.h"

#include "common/Platform.h"

void DiscardTypeAhead()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
}
