/*
 * Sends the key presses and judges by the file whether they came in time. The window in front is
 * checked first, so that no key goes to another program.
 */
#include "TypeAhead.h"

#include "Windows.h"

TypedAhead TypeAhead(const Action& action, DWORD engine, std::string& note)
{
    const std::string file = ToUtf8(action.text);
    // The keys go where a user's would: to the thread of the window in front.
    DWORD front = 0;
    // front stays 0 when no window is in front, which then counts as not the engine's.
    GetWindowThreadProcessId(GetForegroundWindow(), &front);
    if (front != engine) {
        note = "type-ahead inconclusive: the window in front is not the engine's but " + ToUtf8(ProgramName(front)) +
               "'s";
        return TypedAhead::Inconclusive;
    }
    INPUT keys[6] = {};
    for (int i = 0; i < 6; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = VK_RETURN;
        // Even events press and odd ones release: 0 and 1 make the first Enter.
        keys[i].ki.dwFlags = i % 2 == 0 ? 0 : KEYEVENTF_KEYUP;
    }
    const UINT sent = SendInput(6, keys, sizeof keys[0]);
    if (sent != 6) {
        note = "type-ahead: SendInput sent " + std::to_string(sent) + " of 6 key events";
        return TypedAhead::Failed;
    }
    // Looked up only after sending: a file absent now was absent while the keys went in.
    if (GetFileAttributesW(action.text.c_str()) != INVALID_FILE_ATTRIBUTES) {
        note = "type-ahead inconclusive: " + file + " was there when the keys had gone in";
        return TypedAhead::Inconclusive;
    }
    note = "typed ahead: Enter 3 times behind the click, before " + file;
    return TypedAhead::Typed;
}
