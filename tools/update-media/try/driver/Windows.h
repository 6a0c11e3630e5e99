// What the driver reads of the windows on the screen.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct Control {
    int id;
    std::wstring className;
    std::wstring text;
    bool isButton;
    bool isProgress;
    bool isIcon;             // a static showing an icon: it has no text to read
    int position, low, high; // of a progress bar
    long top, left;          // on the screen, for the reading order
};

struct DialogWindow {
    HWND window;
    DWORD process;
    std::wstring program; // the file name of the process that shows it
    std::wstring caption;
    std::wstring owner;   // the owner's caption, or empty when it has none
    bool hasOwner;
    std::vector<Control> controls; // in reading order
    bool HasButtons() const;
};

// Every visible top-level window of the class "#32770" (message boxes and
// dialogs) of any process, topmost first.
std::vector<HWND> VisibleDialogs();

// Reads one window with its controls; program names come from a process list.
DialogWindow ReadDialog(HWND window);

// The file name of a process's program, or "?" when it has ended.
std::wstring ProgramName(DWORD process);

// The ids of running processes whose program has this file name.
std::vector<DWORD> ProcessesNamed(const std::wstring& name);

// The lines of the transcript for one window, each indented by indent.
std::string Describe(const DialogWindow& dialog, const char* indent);
