// Runs a piece of a test inside a modal dialog of the stand-in, as the
// engine's code runs inside its progress dialog: the dialog opens, the piece
// runs on WM_INITDIALOG with the dialog's window, and the dialog ends.
#pragma once

#include <functional>

#include "common/Platform.h"

// The dialog's result: 0 after the piece ran, -1 when the dialog could not
// be made (the piece did not run then).
inline INT_PTR InsideDialog(HINSTANCE module, int dialogId, const std::function<void(HWND)>& piece)
{
    static const std::function<void(HWND)>* current = nullptr;
    struct Restore {
        const std::function<void(HWND)>* saved;
        ~Restore() { current = saved; }
    } restore{current};
    current = &piece;
    auto procedure = [](HWND window, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message != WM_INITDIALOG)
            return FALSE;
        (*current)(window);
        EndDialog(window, 0);
        return TRUE;
    };
    return DialogBoxParamA(module, MAKEINTRESOURCEA(dialogId), nullptr, procedure, 0);
}
