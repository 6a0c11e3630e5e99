// Test controls of the stand-in's modeless dialogs.
#pragma once

#include <vector>

#include "standin/base.h"

namespace standin {

// Every dialog that CreateDialogParamA made since the last Reset, in order.
struct ModelessDialog {
    unsigned templateId;
    HWND owner;
    bool destroyed;
    // Messages sent to its procedure, in order (WM_INITDIALOG, WM_DESTROY).
    std::vector<UINT> messages;
};
const std::vector<ModelessDialog>& ModelessDialogs();

} // namespace standin
