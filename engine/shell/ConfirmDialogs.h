// The two questions asked before an installed file that is not older is
// replaced: dialog 103 for a one-part file, 104 for a joined one.
#pragma once

#include <cstdint>

#include "common/Platform.h"

struct ReplacePaths {
    const char* newPath;
    const char* installedPath;
};

// True when the user answers Yes. An allocation that fails while the dialog
// is filled in ends the dialog and raises std::bad_alloc here.
bool ConfirmReplace(const char* newPath, const char* installedPath);
bool ConfirmReplaceJoined(const char* installedPath);
// "사이즈: %u바이트, 변경된 날짜 y/m/d hh:mm:ss" in local time, into text (512).
void FormatFileInfo(char* text, std::uint32_t size, const FILETIME* fileTime);

INT_PTR CALLBACK ConfirmReplaceDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ConfirmReplaceJoinedDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void InitConfirmReplaceDialog(HWND window, const ReplacePaths* paths);
void InitConfirmReplaceJoinedDialog(HWND window, const char* installedPath);
