// Test controls of the stand-in's user interface: dialog templates, the
// script that answers message boxes and dialogs, and the journal of what
// was shown. Texts are 8-bit bytes as the program handed them over (code
// page 949); Utf8 turns them into readable text.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "standin/base.h"

namespace standin {

// ---- Dialog templates -------------------------------------------------------

struct ControlTemplate {
    int id = 0;             // -1 for the statics that have none
    std::string className;  // "Button", "Static", "msctls_progress32", ...
    std::string text;       // code page 949
    int resource = 0;       // an icon's resource id (text is then empty)
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

struct DialogTemplate {
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::string caption;   // code page 949
    int fontSize = 0;
    std::string fontName;  // code page 949
    int language = 0;      // e.g. 0x412
    std::vector<ControlTemplate> controls;
};

// A module handle whose resources are the templates added to it.
HINSTANCE NewModule();
void AddDialogTemplate(HINSTANCE module, const DialogTemplate& dialog);

// Reads the dialogs of a resource script (UTF-8, as the programs' .rc files
// are; names from the "..." headers it includes) the way the resource
// compiler builds them: the default styles of LTEXT, PUSHBUTTON, CONTROL and
// the others included, texts turned into code page 949. Raises
// std::runtime_error on anything it does not understand.
std::vector<DialogTemplate> ReadResourceScript(const std::string& path);
// A new module holding the dialogs of a resource script.
HINSTANCE LoadResourceScript(const std::string& path);

// ---- The script -------------------------------------------------------------

// One answer to the next box or dialog that waits for the user. first, when
// set, runs before the answer is given (to insert a disk, remove a file ...).
struct Answer {
    enum Kind { Button, Escape, Click };
    Kind kind = Button;
    int dialog = 0;   // 0: the answer is for a message box; else the dialog's id
    int id = 0;       // Button: IDOK..IDNO; Click: the control clicked
    std::function<void()> first;
};

// A message box answered with a button (IDOK, IDCANCEL, IDYES, IDNO).
Answer Reply(int button, std::function<void()> first = {});
// A message box answered with the Escape key: Cancel where the box has it,
// OK for a lone OK button; otherwise the box stays open for the next answer.
Answer ReplyEscape();
// A click on control id of the dialog with template id dialog (WM_COMMAND,
// BN_CLICKED).
Answer Click(int dialog, int id, std::function<void()> first = {});
// The Escape key in a dialog: WM_COMMAND IDCANCEL; the dialog may stay open.
Answer PressEscape(int dialog);

// Appends answers to the script.
void Script(const std::vector<Answer>& answers);
// Answers not used yet.
int UnusedAnswers();

// A box or dialog that the script does not answer (or answers with a button
// it does not have) ends the test with this error, naming what was shown.
class Unanswered : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Exceptions (other than Unanswered) that left a dialog procedure into the
// stand-in since the last Reset. The platform's code cannot pass them on:
// under Wine the program ends. A program catches them before they get there.
int ExceptionsThroughProcedures();

// ---- Keys typed ahead -------------------------------------------------------

// A key pressed while nothing of the program takes input: WM_KEYDOWN and
// WM_KEYUP wait in the thread's keyboard input until a modal dialog or box
// takes them, before any answer of the script, as the platform's dialog
// manager does: Enter presses the default button (a dialog's push button
// with BS_DEFPUSHBUTTON, a box's first button), Escape is Escape (Cancel; a
// lone OK in a box). Other keys are taken and do nothing. PeekMessageA sees
// them and can remove them.
void TypeAhead(int virtualKey);
// Keyboard messages still waiting.
int KeysWaiting();

// ---- The journal ------------------------------------------------------------

struct UiEvent {
    enum Kind {
        DialogOpened,   // dialog, owner; texts: the template's
        DialogAnswered, // dialog, answer (Answer::Kind), control; texts at that moment
        DialogClosed,   // dialog, result; texts at the end
        Box,            // owner, text, caption, flags, result
        SetText,        // dialog, control, text (SetDlgItemTextA, WM_SETTEXT)
        Progress,       // dialog, control, message, wParam, lParam, position after it
        Cursor,         // control: the cursor's id (32514 for the wait cursor)
        Repaint,        // dialog (UpdateWindow)
        KeyTaken,       // dialog (0: a message box), control: the virtual key; result: the button it pressed (0: none)
        CommonControls, // InitCommonControls
    };
    explicit UiEvent(Kind kind) : kind(kind) {}
    Kind kind;
    int dialog = 0;    // the dialog concerned (its template id)
    int owner = 0;     // the owner's dialog id; 0 without an owner, -1 another window
    int control = 0;
    std::string text;
    std::string caption;
    UINT flags = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    int position = 0;
    INT_PTR result = 0;
    int answer = 0;
    std::vector<std::pair<int, std::string>> texts; // control id and its text
};
const std::vector<UiEvent>& UiJournal();
void ClearUiJournal();

// The text of a control of a journal event, or "" when it has none.
std::string TextOf(const UiEvent& event, int control);

// Code page 949 to UTF-8 and back, for comparing and showing texts.
std::string Utf8(const std::string& cp949);
std::string Cp949(const std::string& utf8);

} // namespace standin
