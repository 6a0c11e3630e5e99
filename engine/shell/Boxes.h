// The title and the message boxes of the update run. A null name shows as
// an empty one.
#pragma once

#include "common/Platform.h"

// Every box of the engine carries this caption (with its trailing blank).
constexpr const char* BoxCaption = "ZEMA 업데이트 ";

void ShowUpdateTitle(HWND dialog, const char* appName);
bool AskStartUpdate(HWND owner, const char* appName);
void ReportNotSetUp(HWND owner, const char* appName);
void ReportMainOnly(HWND owner, const char* appName);
void ReportDone(HWND owner, const char* appName);
