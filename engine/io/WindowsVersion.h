// Which family of Windows runs the engine. The two differ in how a file is
// renamed over another and scheduled for deletion at restart.
#pragma once

// True only when GetVersionExA succeeds and reports the NT platform.
bool IsWindowsNT();
