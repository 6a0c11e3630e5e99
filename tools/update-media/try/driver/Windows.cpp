/*
 * Finds the dialogs on the screen and copies each into plain values, which can then be printed for
 * the transcript. VisibleDialogs gives handles, ReadDialog turns one handle into a DialogWindow,
 * and Describe works from that copy without asking the window again. HasButtons is different: it
 * goes back to the live window. Messages to other processes carry a two-second limit, so a hung
 * program cannot hold up the driver for long. Program names are looked up in a new process list at
 * each call, and nothing is cached.
 */
#include "Windows.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cwctype>

#include "Script.h"

namespace {

// Texts of another process's windows come through WM_GETTEXT, which the
// system carries across processes; a hung window gives an empty text.
std::wstring TextOf(HWND window)
{
    wchar_t buffer[2048];
    DWORD_PTR length = 0;
    // WM_GETTEXT takes the buffer size in characters, counting the terminator, and answers with
    // the number copied without it. A text of 2048 characters or more is therefore cut to 2047.
    if (!SendMessageTimeoutW(window, WM_GETTEXT, sizeof buffer / sizeof buffer[0], reinterpret_cast<LPARAM>(buffer),
                             SMTO_ABORTIFHUNG, 2000, &length))
        return std::wstring();
    return std::wstring(buffer, static_cast<std::size_t>(length));
}

std::wstring ClassOf(HWND window)
{
    wchar_t buffer[256];
    const int length = GetClassNameW(window, buffer, sizeof buffer / sizeof buffer[0]);
    return std::wstring(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// Ignores case, as Windows does for window class names and file names. Both texts must end
// together: "button" matches "Button", but "ButtonEx" does not.
bool SameText(const std::wstring& a, const wchar_t* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != L'\0'; ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return i == a.size() && b[i] == L'\0';
}

// The lParam is 0 for each message sent here, so no pointer crosses into the other process. A
// window that does not answer gives 0, which a caller cannot tell from a real 0.
int Send(HWND window, UINT message, WPARAM wParam)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, 0, SMTO_ABORTIFHUNG, 2000, &result);
    return static_cast<int>(result);
}

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM list)
{
    if (IsWindowVisible(window) && ClassOf(window) == L"#32770")
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    // TRUE keeps the enumeration going; FALSE would end the list at this window.
    return TRUE;
}

// A text on one line: line ends and other control characters written out,
// and so are the characters of the private use area (what a byte of no
// character of the code page becomes), which show as nothing in a text.
std::string Quote(const std::wstring& text)
{
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        if (c == L'\n') {
            out += L"\\n";
        } else if (c == L'\r') {
            out += L"\\r";
        } else if (c == L'\t') {
            out += L"\\t";
        } else if (c == L'"' || c == L'\\') {
            // Escaping the backslash itself keeps the output unambiguous: a backslash followed by
            // n in the text prints with two backslashes, a line end with one.
            out += std::wstring(1, L'\\') + c;
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xE000 && c < 0xF900)) {
            // A backslash, the u, four hex digits and the terminator take 7 of the 8 places; a
            // wchar_t has 16 bits on Windows, so four digits are enough.
            wchar_t escape[8];
            wsprintfW(escape, L"\\u%04X", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return ToUtf8(out + L"\"");
}

} // namespace

// Asks the window as it is now, not as it was when read: a button hidden since then does not
// count, and a dialog that has closed has none.
bool DialogWindow::HasButtons() const
{
    for (const auto& control : controls)
        if (control.isButton && IsWindowVisible(GetDlgItem(window, control.id)))
            return true;
    return false;
}

std::vector<HWND> VisibleDialogs()
{
    std::vector<HWND> list;
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&list));
    return list;
}

std::wstring ProgramName(DWORD process)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return L"?";
    PROCESSENTRY32W entry;
    // Process32FirstW fails unless dwSize is set beforehand.
    entry.dwSize = sizeof entry;
    std::wstring name = L"?";
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == process) {
            name = entry.szExeFile;
            break;
        }
    }
    CloseHandle(snapshot);
    const auto slash = name.find_last_of(L"\\/");
    return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

std::vector<DWORD> ProcessesNamed(const std::wstring& name)
{
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        std::wstring exe = entry.szExeFile;
        const auto slash = exe.find_last_of(L"\\/");
        if (slash != std::wstring::npos)
            exe = exe.substr(slash + 1);
        // The comparison takes the bare file name, so the name passed in must have no folder.
        if (SameText(exe, name.c_str()))
            found.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return found;
}

DialogWindow ReadDialog(HWND window)
{
    DialogWindow dialog{window, 0, std::wstring(), std::wstring(), std::wstring(), false, {}};
    GetWindowThreadProcessId(window, &dialog.process);
    dialog.program = ProgramName(dialog.process);
    wchar_t caption[1024];
    // For a window of another process this reads the caption the system keeps and sends no
    // message, so it needs no time limit.
    const int length = GetWindowTextW(window, caption, sizeof caption / sizeof caption[0]);
    dialog.caption.assign(caption, length > 0 ? static_cast<std::size_t>(length) : 0);
    if (HWND owner = GetWindow(window, GW_OWNER)) {
        dialog.hasOwner = true;
        const int ownerLength = GetWindowTextW(owner, caption, sizeof caption / sizeof caption[0]);
        dialog.owner.assign(caption, ownerLength > 0 ? static_cast<std::size_t>(ownerLength) : 0);
    }
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        Control control{};
        // The mask keeps the id to 16 bits: a static with the id -1 is shown as 65535.
        control.id = GetDlgCtrlID(child) & 0xFFFF;
        control.className = ClassOf(child);
        control.isButton = SameText(control.className, L"Button");
        control.isProgress = SameText(control.className, PROGRESS_CLASSW);
        // The static's type is a number in the low bits, not a set of flags. SS_ICON is 3, which
        // shares bits with SS_CENTER (1) and SS_RIGHT (2), so the type must be masked out and
        // compared whole.
        control.isIcon = SameText(control.className, L"Static") &&
                         (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
        if (control.isProgress) {
            control.position = Send(child, PBM_GETPOS, 0);
            // PBM_GETRANGE answers one limit at a time: TRUE asks for the low one, FALSE for the
            // high one.
            control.low = Send(child, PBM_GETRANGE, TRUE);
            control.high = Send(child, PBM_GETRANGE, FALSE);
        } else if (!control.isIcon) {
            control.text = TextOf(child);
        }
        RECT place{};
        GetWindowRect(child, &place);
        control.top = place.top;
        control.left = place.left;
        if (IsWindowVisible(child))
            dialog.controls.push_back(control);
    }
    // In reading order: top to bottom, then left to right.
    std::stable_sort(dialog.controls.begin(), dialog.controls.end(), [](const Control& a, const Control& b) {
        // A control at top 10, left 50 comes before one at top 20, left 5. The sort is stable, so
        // controls at the same place keep their window order.
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return dialog;
}

std::string Describe(const DialogWindow& dialog, const char* indent)
{
    std::string out;
    out += indent + std::string("from ") + ToUtf8(dialog.program) + ", owner " +
           (dialog.hasOwner ? Quote(dialog.owner) : std::string("none")) + "\n";
    out += indent + std::string("caption ") + Quote(dialog.caption) + "\n";
    for (const auto& control : dialog.controls) {
        out += indent;
        if (control.isProgress) {
            out += "progress " + std::to_string(control.id) + " at " + std::to_string(control.position) + " of " +
                   std::to_string(control.low) + ".." + std::to_string(control.high) + "\n";
            continue;
        }
        if (control.isIcon) {
            out += "icon " + std::to_string(control.id) + "\n";
            continue;
        }
        if (control.isButton)
            out += "button ";
        else if (SameText(control.className, L"Static"))
            out += "static ";
        else
            out += ToUtf8(control.className) + " ";
        out += std::to_string(control.id) + " " + Quote(control.text) + "\n";
    }
    return out;
}
