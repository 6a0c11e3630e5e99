/*
 * Polls for a first file, sends Enter three times once the window in front is known to belong to
 * the engine process, then looks whether a second file has appeared meanwhile. Each way out leaves
 * one line in note saying how it ended.
 */
#include "TypeAhead.h"

#include "Windows.h"

namespace {

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

} // namespace

bool TypeAhead(const Action& action, DWORD engine, DWORD timeout, std::string& note)
{
    const std::string first = ToUtf8(action.text);
    const std::string then = ToUtf8(action.then);
    const DWORD start = GetTickCount();
    while (!Exists(action.text)) {
        // The unsigned difference stays right when the tick count wraps to zero.
        if (GetTickCount() - start > timeout) {
            note = "type-ahead: " + first + " never came";
            return false;
        }
        Sleep(2);
    }
    // The keys go where a user's would: to the thread of the window in front.
    DWORD front = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &front);
    // With no window in front, front stays 0 and cannot pass for the engine.
    if (front != engine) {
        note = "type-ahead inconclusive: the window in front is not the engine's but " + ToUtf8(ProgramName(front)) +
               "'s";
        return false;
    }
    INPUT keys[6] = {};
    for (int i = 0; i < 6; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = VK_RETURN;
        // Even events press and odd ones release, so six events make three full keystrokes.
        keys[i].ki.dwFlags = i % 2 == 0 ? 0 : KEYEVENTF_KEYUP;
    }
    const UINT sent = SendInput(6, keys, sizeof keys[0]);
    if (sent != 6) {
        note = "type-ahead: SendInput sent " + std::to_string(sent) + " of 6 key events";
        return false;
    }
    if (Exists(action.then)) {
        note = "type-ahead inconclusive: " + then + " was there when the keys had gone in";
        return false;
    }
    note = "typed ahead: Enter 3 times after " + first + " and before " + then;
    return true;
}

