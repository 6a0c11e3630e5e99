// The stand-in's modeless dialogs: made with WM_INITDIALOG, destroyed once.
#include <gtest/gtest.h>

#include <vector>

#include "common/Platform.h"
#include "standin/control.h"
#include "standin/ui_modeless_control.h"

namespace {

// Kept at file scope because a plain callback has no other place to leave its record; the test
// clears it first.
std::vector<UINT> seen;

INT_PTR CALLBACK Record(HWND, UINT message, WPARAM, LPARAM parameter)
{
    seen.push_back(message);
    if (message == WM_INITDIALOG) {
        EXPECT_EQ(parameter, 42);
    }
    return FALSE;
}

TEST(StandinModeless, MadeOnceAndDestroyedOnce)
{
    standin::Reset();
    seen.clear();
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(101), nullptr, Record, 42);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(DestroyWindow(dialog));
    EXPECT_FALSE(DestroyWindow(dialog));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    // Exactly two messages are expected, so the second, refused DestroyWindow sent nothing to the
    // procedure.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_INITDIALOG, 0x0002}));
    ASSERT_EQ(standin::ModelessDialogs().size(), 1u);
    EXPECT_TRUE(standin::ModelessDialogs()[0].destroyed);

    standin::FailCall({"CreateDialogParamA", 1, false, "", ERROR_NOT_ENOUGH_MEMORY});
    EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(101), nullptr, Record, 42), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    // The one record is still that of the destroyed dialog: destroying keeps the record, and a
    // failed creation adds none.
    EXPECT_EQ(standin::ModelessDialogs().size(), 1u);
    standin::Reset();
}

} // namespace
