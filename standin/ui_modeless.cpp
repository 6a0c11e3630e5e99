/*
 * Runs modeless dialogs without real windows: a handle is the address of a record holding the
 * dialog procedure and its journal index. CreateDialogParamA adds the journal entry, then the
 * record, and calls the procedure with WM_INITDIALOG; DestroyWindow looks the handle up again and
 * calls it with WM_DESTROY. Records stay after destruction, marked in the journal, until the reset
 * hook empties both lists.
 */
#include <deque>
#include <vector>

#include "standin/control.h"
#include "standin/own_work.h"
#include "standin/program_work.h"
#include "standin/ui_modeless_control.h"
#include "standin/windows.h"

namespace standin {
namespace {

constexpr UINT DestroyMessage = 0x0002; // WM_DESTROY

struct Modeless {
    DLGPROC procedure;
    // An index, since the journal is a vector and its entries move as it grows.
    std::size_t index;
};

struct ModelessState {
    // Deques keep each window's address while more are made.
    std::deque<Modeless> windows;
    std::vector<ModelessDialog> journal;
};

ModelessState& State() { static ModelessState s; return s; }
void ResetModeless() { State() = ModelessState{}; }
const bool registered = (AddResetHook(ResetModeless), true);

Modeless* Find(HWND window)
{
    for (auto& candidate : State().windows)
        if (reinterpret_cast<HWND>(&candidate) == window)
            return &candidate;
    return nullptr;
}

} // namespace

const std::vector<ModelessDialog>& ModelessDialogs() { return State().journal; }

} // namespace standin

using namespace standin;

HWND WINAPI CreateDialogParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param)
{
    const standin::OwnWork own;
    if (ShouldFail("CreateDialogParamA"))
        return nullptr;
    const auto id = reinterpret_cast<UINT_PTR>(templateName);
    if (id > 0xFFFF)
        Unimplemented("CreateDialogParamA with a template name");
    State().journal.push_back(ModelessDialog{static_cast<unsigned>(id), owner, false, {}});
    State().windows.push_back(Modeless{procedure, State().journal.size() - 1});
    HWND window = reinterpret_cast<HWND>(&State().windows.back());
    // Recorded before the procedure runs: a dialog it creates in turn would make back() another
    // entry.
    State().journal.back().messages.push_back(WM_INITDIALOG);
    {
        const ProgramWork program;
        procedure(window, WM_INITDIALOG, 0, param);
    }
    return window;
}

BOOL WINAPI DestroyWindow(HWND window)
{
    const standin::OwnWork own;
    if (ShouldFail("DestroyWindow"))
        return FALSE;
    Modeless* found = Find(window);
    // Closed windows are still found, so the journal's flag is what refuses a second call.
    if (found == nullptr || State().journal[found->index].destroyed) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    State().journal[found->index].messages.push_back(DestroyMessage);
    {
        const ProgramWork program;
        found->procedure(window, DestroyMessage, 0, 0);
    }
    State().journal[found->index].destroyed = true;
    return TRUE;
}
