// The stand-in's dialog manager and message boxes: what the engine relies on
// of the platform, and the script and journal that the tests rely on.
#include <gtest/gtest.h>

#include <vector>

#include "common/Platform.h"
#include "standin/control.h"
#include "standin/own_work.h"
#include "standin/ui_control.h"
#include "tests/support/InsideDialog.h"

namespace {

using standin::UiEvent;

constexpr int Dialog = 7;
constexpr int Button = 100;
constexpr int Text = 200;
constexpr int Bar = 300;
// Lies above WM_USER, in the range left to programs, so it cannot be taken for one of the system's
// own messages.
constexpr UINT Private = WM_USER + 100;

// Builds a dialog with a button and a text. The progress bar is left out unless asked for, because
// a dialog holding one cannot be made before InitCommonControls has been called.
standin::DialogTemplate Template(bool withBar = false)
{
    standin::DialogTemplate dialog;
    dialog.id = Dialog;
    dialog.style = 0x80C000C0u;
    dialog.controls.push_back({Button, "Button", "OK", 0, 0x50010001u});
    dialog.controls.push_back({Text, "Static", "before", 0, 0x50020000u});
    if (withBar)
        dialog.controls.push_back({Bar, "msctls_progress32", "", 0, 0x50800000u});
    return dialog;
}

// What a dialog procedure saw, and what the test wants it to do.
struct Seen {
    // The wParam is kept because Escape and a click both arrive as WM_COMMAND and differ only
    // there.
    std::vector<std::pair<UINT, WPARAM>> messages;
    LPARAM initParameter = 0;
    bool postOnInit = false;
    bool endOnInit = false;
    bool throwOnInit = false;
    int boxesOnPrivate = 0;
    int ownWorkInProcedure = -1; // the stand-in's depth of own work seen by the procedure
};
// The procedure reaches the running test's state through this pointer. The fixture sets it before
// each test and clears it afterwards, so a dialog may run the procedure only in between.
Seen* seen = nullptr;

// Records each message before acting on it, so a message that ends in an exception is recorded as
// well. The flags in Seen choose what happens on WM_INITDIALOG, and Private then shows the boxes,
// changes the text and ends the dialog with 42.
INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    seen->messages.emplace_back(message, wParam);
    seen->ownWorkInProcedure = standin::OwnWorkDepth();
    if (message == WM_INITDIALOG) {
        seen->initParameter = lParam;
        // An int is thrown so that the test can tell it from standin::Unanswered, which the script
        // raises.
        if (seen->throwOnInit)
            throw 7;
        // Posted and not sent, so that it is handled after WM_INITDIALOG has returned, by the
        // dialog's own message loop.
        if (seen->postOnInit)
            PostMessageA(window, Private, 0, 0);
        if (seen->endOnInit)
            EndDialog(window, 0);
        return TRUE;
    }
    if (message == Private) {
        for (int i = 0; i < seen->boxesOnPrivate; ++i)
            MessageBoxA(window, "in the handler", "caption", MB_OK);
        // The text is changed before the dialog is ended, so the closing event in the journal
        // shows "after".
        SetDlgItemTextA(window, Text, "after");
        EndDialog(window, 42);
        return TRUE;
    }
    // Only the button's own identifier ends the dialog. The IDCANCEL that Escape sends falls
    // through to FALSE, and the dialog stays open.
    if (message == WM_COMMAND && LOWORD(wParam) == Button) {
        EndDialog(window, Button);
        return TRUE;
    }
    return FALSE;
}

class StandinUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::Reset();
        module = standin::NewModule();
        standin::AddDialogTemplate(module, Template());
        seen = &state;
    }
    void TearDown() override
    {
        seen = nullptr;
        standin::Reset();
    }
    // Does not return until the dialog has ended. The result is the value given to EndDialog, or
    // -1 when the dialog could not be made.
    INT_PTR Run(LPARAM parameter = 0)
    {
        return DialogBoxParamA(module, MAKEINTRESOURCEA(Dialog), nullptr, Procedure, parameter);
    }
    HINSTANCE module = nullptr;
    Seen state;
};

TEST_F(StandinUi, PostedMessageRunsInsideTheDialogAndEndDialogGivesTheResult)
{
    state.postOnInit = true;
    state.boxesOnPrivate = 1;
    // One answer is enough: it is for the box in the handler, and the dialog ends itself without
    // asking the script.
    standin::Script({standin::Reply(IDOK)});

    EXPECT_EQ(Run(1234), 42);

    EXPECT_EQ(state.initParameter, 1234);
    ASSERT_EQ(state.messages.size(), 2u);
    EXPECT_EQ(state.messages[0].first, static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(state.messages[1].first, Private);
    const auto& journal = standin::UiJournal();
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[0].kind, UiEvent::DialogOpened);
    EXPECT_EQ(journal[1].kind, UiEvent::Box);
    // The owner is recorded as the dialog's template number and not as a window handle.
    EXPECT_EQ(journal[1].owner, Dialog);
    EXPECT_EQ(journal[1].text, "in the handler");
    EXPECT_EQ(journal[1].result, IDOK);
    EXPECT_EQ(journal[2].kind, UiEvent::SetText);
    EXPECT_EQ(journal[2].text, "after");
    EXPECT_EQ(journal[3].kind, UiEvent::DialogClosed);
    EXPECT_EQ(journal[3].result, 42);
    EXPECT_EQ(standin::TextOf(journal[3], Text), "after");
}

TEST_F(StandinUi, EscapeSendsCancelAndLeavesTheDialogOpenUntilAClick)
{
    // The answers are used in the order given. Escape alone would not end this dialog, so the
    // click has to follow.
    standin::Script({standin::PressEscape(Dialog), standin::Click(Dialog, Button)});

    EXPECT_EQ(Run(), Button);

    ASSERT_EQ(state.messages.size(), 3u);
    EXPECT_EQ(state.messages[1], std::make_pair(static_cast<UINT>(WM_COMMAND), static_cast<WPARAM>(IDCANCEL)));
    EXPECT_EQ(state.messages[2],
              std::make_pair(static_cast<UINT>(WM_COMMAND), MAKEWPARAM(Button, BN_CLICKED)));
    // Both answers must have been taken; one left over would mean the dialog closed too early.
    EXPECT_EQ(standin::UnusedAnswers(), 0);
    // This is the first answer, the Escape, with the control texts as they were at that moment.
    const auto& answered = standin::UiJournal()[1];
    EXPECT_EQ(answered.kind, UiEvent::DialogAnswered);
    EXPECT_EQ(standin::TextOf(answered, Text), "before");
}

TEST_F(StandinUi, DialogEndedWhileItOpensAsksNothing)
{
    state.endOnInit = true;
    // No script is set, so any question to it would raise standin::Unanswered instead of giving 0.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(standin::UiJournal().back().kind, UiEvent::DialogClosed);
}

TEST_F(StandinUi, ProgramCodeIsToldApartFromTheStandinsOwnWork)
{
    // A dialog procedure runs as program code, inside the stand-in's call;
    // the script's own callbacks run as the stand-in's work.
    state.postOnInit = true;
    state.boxesOnPrivate = 1;
    // Starts at a value no depth has, so the check also fails when the callback is not run.
    int depthInFirst = -1;
    standin::Script({standin::Reply(IDOK, [&depthInFirst] { depthInFirst = standin::OwnWorkDepth(); })});
    EXPECT_EQ(standin::OwnWorkDepth(), 0);
    EXPECT_EQ(Run(), 42);
    // The procedure is called from within DialogBoxParamA, so the depth has to drop to zero for it
    // and be restored when it returns.
    EXPECT_EQ(state.ownWorkInProcedure, 0);
    EXPECT_GT(depthInFirst, 0);
    EXPECT_EQ(standin::OwnWorkDepth(), 0);
}

TEST_F(StandinUi, AnExceptionLeavingADialogProcedureIsNoted)
{
    // The platform cannot pass it on; the stand-in passes it and notes it.
    state.throwOnInit = true;
    EXPECT_THROW(Run(), int);
    EXPECT_EQ(standin::ExceptionsThroughProcedures(), 1);
    // The depth must be back at zero even though the call was left by an exception.
    EXPECT_EQ(standin::OwnWorkDepth(), 0);
    // The script's own end is none of the program's.
    state.throwOnInit = false;
    state.postOnInit = true;
    state.boxesOnPrivate = 1;
    // No answer is scripted for the box in the handler, so the script's exception also passes
    // through the procedure. The count still stays at 1, because only the program's own exceptions
    // are noted.
    EXPECT_THROW(Run(), standin::Unanswered);
    EXPECT_EQ(standin::ExceptionsThroughProcedures(), 1);
    standin::Reset();
    EXPECT_EQ(standin::ExceptionsThroughProcedures(), 0);
}

TEST_F(StandinUi, WhatTheScriptDoesNotAnswerEndsTheTestNamingIt)
{
    try {
        Run();
        FAIL() << "no error";
    } catch (const standin::Unanswered& error) {
        // The message lists each control with its number and its present text, so a failing test
        // shows what was on the screen.
        EXPECT_NE(std::string(error.what()).find("dialog 7 [100: OK] [200: before]"), std::string::npos)
            << error.what();
    }
    try {
        MessageBoxA(nullptr, "lost", "caption", MB_OK);
        FAIL() << "no error";
    } catch (const standin::Unanswered& error) {
        EXPECT_NE(std::string(error.what()).find("\"lost\""), std::string::npos) << error.what();
    }
    // A box answered with a button it does not have, or a dialog's answer.
    standin::Script({standin::Reply(IDYES)});
    // MB_OK offers no Yes button, so the answer is refused and not returned to the caller.
    EXPECT_THROW(MessageBoxA(nullptr, "ok only", "caption", MB_OK), standin::Unanswered);
    standin::Script({standin::Click(Dialog, Button)});
    EXPECT_THROW(MessageBoxA(nullptr, "box", "caption", MB_YESNO), standin::Unanswered);
    // The dialog that raised is gone.
    EXPECT_EQ(standin::UiJournal().front().kind, UiEvent::DialogOpened);
}

TEST_F(StandinUi, EscapeInABoxAsThePlatformTakesIt)
{
    struct Case {
        UINT type;
        int expected;
    } cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO, IDNO}};
    for (const Case& c : cases) {
        // Yes/No has no Cancel: Escape does nothing and the next answer counts.
        standin::Script({standin::ReplyEscape()});
        // A second call to Script adds its answers behind those still waiting. For Yes/No the
        // Escape is used up first and IDNO is then returned, which leaves nothing unused.
        if (c.type == MB_YESNO)
            standin::Script({standin::Reply(IDNO)});
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type | MB_ICONINFORMATION), c.expected);
        EXPECT_EQ(standin::UnusedAnswers(), 0);
    }
    const UiEvent& last = standin::UiJournal().back();
    // The icon flag is kept in the journal together with the button type.
    EXPECT_EQ(last.flags, MB_YESNO | MB_ICONINFORMATION);
    EXPECT_EQ(last.caption, "caption");
}

TEST_F(StandinUi, FirstRunsBeforeTheAnswer)
{
    int order = 0;
    int ranAt = -1;
    // The callback stores 0 and moves order on to 1. A callback that is not run leaves -1 and
    // fails the check.
    standin::Script({standin::Reply(IDOK, [&] { ranAt = order++; })});
    MessageBoxA(nullptr, "box", "caption", MB_OK);
    EXPECT_EQ(ranAt, 0);
}

TEST_F(StandinUi, KeysTypedAheadAreTakenByTheNextDialogOrBoxBeforeTheScript)
{
    // Enter presses the dialog's default push button; its key-up stays.
    standin::TypeAhead(VK_RETURN);
    // A typed key waits as two messages, its key-down and its key-up.
    EXPECT_EQ(standin::KeysWaiting(), 2);
    // No script is set, so the waiting Enter alone must end the dialog. Only the key-down is
    // taken, and the key-up goes on to the next box.
    EXPECT_EQ(Run(), Button);
    EXPECT_EQ(standin::KeysWaiting(), 1);
    const UiEvent& taken = standin::UiJournal()[1];
    EXPECT_EQ(taken.kind, UiEvent::KeyTaken);
    EXPECT_EQ(taken.dialog, Dialog);
    EXPECT_EQ(taken.control, VK_RETURN);
    // The result is the button that was pressed, while the control field holds the key.
    EXPECT_EQ(taken.result, Button);

    // In a box: the key-up and a key without meaning do nothing, Enter is the
    // first button; Escape is Cancel, and nothing where the box has none.
    struct Case {
        std::vector<int> keys;
        UINT type;
        int expected; // 0: the script's answer
    } cases[] = {{{'A', VK_RETURN}, MB_YESNO, IDYES},
                 {{VK_RETURN}, MB_OKCANCEL, IDOK},
                 {{VK_ESCAPE}, MB_OKCANCEL, IDCANCEL},
                 {{VK_ESCAPE}, MB_OK, IDOK},
                 {{VK_ESCAPE}, MB_YESNO, 0}};
    for (const Case& c : cases) {
        for (int key : c.keys)
            standin::TypeAhead(key);
        // An answer stands ready in every row. When a key decides, one answer is left unused; when
        // Escape means nothing, as with MB_YESNO, the box takes this IDNO.
        standin::Script({standin::Reply(IDNO)});
        const int answer = MessageBoxA(nullptr, "text", "caption", c.type);
        if (c.expected != 0) {
            EXPECT_EQ(answer, c.expected);
            EXPECT_EQ(standin::UnusedAnswers(), 1);
        } else {
            EXPECT_EQ(answer, IDNO);
        }
        // Drops the unused answer and the waiting key-up, so the next row starts with nothing
        // waiting.
        standin::Reset();
    }
}

TEST_F(StandinUi, PeekMessageFindsPostedMessagesBeforeKeysAndRemovesOnRequest)
{
    // The queue is looked at from inside an open dialog, because a posted message needs a living
    // window to go to.
    InsideDialog(module, Dialog, [](HWND dialog) {
        MSG message{};
        EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        standin::TypeAhead(VK_ESCAPE);
        PostMessageA(dialog, Private, 5, 0);

        // Escape was typed before the message was posted, yet the posted one is found first.
        // PM_NOREMOVE leaves it in place for the calls below.
        EXPECT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(message.message, Private);
        EXPECT_EQ(message.hwnd, dialog);
        // Only the keyboard's messages, out of the queue one by one.
        EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
        EXPECT_EQ(message.message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(message.wParam, static_cast<WPARAM>(VK_ESCAPE));
        EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
        EXPECT_EQ(message.message, static_cast<UINT>(WM_KEYUP));
        EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
        EXPECT_EQ(standin::KeysWaiting(), 0);
        // The posted one is still there: out of the range, and first taken.
        EXPECT_FALSE(PeekMessageA(&message, nullptr, Private + 1, Private + 9, PM_REMOVE));
        // Both ends of the range belong to it, so a range from Private to Private finds exactly
        // this message, while the range starting one higher did not.
        EXPECT_TRUE(PeekMessageA(&message, nullptr, Private, Private, PM_REMOVE));
        EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    });
}

TEST_F(StandinUi, ProgressBarCountsAndNeedsTheCommonControls)
{
    // A second template, number 8, carries the bar. The usual one stays free of it, so the other
    // tests do not depend on the common controls.
    standin::AddDialogTemplate(module, [] {
        auto dialog = Template(true);
        dialog.id = Dialog + 1;
        return dialog;
    }());
    bool ran = false;
    auto piece = [&](HWND dialog) {
        ran = true;
        HWND bar = GetDlgItem(dialog, Bar);
        ASSERT_NE(bar, nullptr);
        // The call returns the range in force before it, 0 to 100, packed into one value.
        EXPECT_EQ(SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 3)), MAKELONG(0, 100));
        EXPECT_EQ(SendMessageA(bar, PBM_SETSTEP, 1, 0), 10);
        // Each step returns the position before it moves: 0, 1 and 2, which leaves the bar at 3.
        // The new step of 1 matters here, since the former 10 would overrun the range of 3.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(SendMessageA(bar, PBM_STEPIT, 0, 0), i);
        EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 3);
        EXPECT_EQ(standin::UiJournal().back().position, 3);
    };
    // Until InitCommonControls is called, the bar's window class is unknown. The whole dialog then
    // fails with -1 and the piece inside is not run.
    EXPECT_EQ(InsideDialog(module, Dialog + 1, piece), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    EXPECT_FALSE(ran);

    InitCommonControls();
    EXPECT_EQ(InsideDialog(module, Dialog + 1, piece), 0);
    EXPECT_TRUE(ran);
}

TEST_F(StandinUi, WindowsAreGoneWhenTheirDialogEnds)
{
    HWND kept = nullptr;
    HWND keptControl = nullptr;
    // The handles are carried out of the dialog on purpose, so that the calls below use windows
    // that no longer exist.
    InsideDialog(module, Dialog, [&](HWND dialog) {
        kept = dialog;
        keptControl = GetDlgItem(dialog, Text);
        EXPECT_TRUE(IsWindow(dialog));
    });
    EXPECT_FALSE(IsWindow(kept));
    EXPECT_EQ(GetDlgItem(kept, Text), nullptr);
    EXPECT_FALSE(PostMessageA(kept, Private, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    // SendMessageA reports the dead control only by returning 0, which for other messages can also
    // be an ordinary result.
    EXPECT_EQ(SendMessageA(keptControl, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")), 0);
    // A dialog whose owner is gone cannot be made.
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCEA(Dialog), kept, Procedure, 0), -1);
}

TEST_F(StandinUi, DialogThatCannotBeMadeGivesMinusOne)
{
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCEA(99), nullptr, Procedure, 0), -1);
    // The template belongs to the fixture's module, so the same number without that module finds
    // nothing.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(Dialog), nullptr, Procedure, 0), -1);
    standin::FailCall({"DialogBoxParamA", 1, false, ""});
    EXPECT_EQ(Run(), -1);
    // In none of the three failures was the procedure called, not even with WM_INITDIALOG.
    EXPECT_TRUE(state.messages.empty());
}

TEST_F(StandinUi, ControlTextsAndCursor)
{
    InsideDialog(module, Dialog, [](HWND dialog) {
        char text[4];
        // Four bytes hold three letters and the closing zero, so "before" is cut to "bef", and the
        // count returned leaves out the zero.
        EXPECT_EQ(GetDlgItemTextA(dialog, Text, text, sizeof text), 3u); // cut, as the platform does
        EXPECT_STREQ(text, "bef");
        EXPECT_FALSE(SetDlgItemTextA(dialog, 999, "x"));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));

        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        EXPECT_TRUE(UpdateWindow(dialog));
        const auto& journal = standin::UiJournal();
        // Without two entries, the index size() - 2 below would wrap around to a huge number.
        ASSERT_GE(journal.size(), 2u);
        EXPECT_EQ(journal[journal.size() - 2].kind, UiEvent::Cursor);
        // For a cursor event the control field holds the number of the system cursor that was
        // loaded.
        EXPECT_EQ(journal[journal.size() - 2].control, 32514);
        EXPECT_EQ(journal.back().kind, UiEvent::Repaint);
        EXPECT_EQ(journal.back().dialog, Dialog);
    });
}

TEST(StandinText, ConvertsBetweenCodePage949AndUtf8)
{
    // The tests are compiled with the same execution character set as the
    // programs, so their plain literals are code page 949 too.
    const std::string cp949 = "업데이트";
    // Four Korean syllables at two bytes each. The same text in UTF-8 would take three bytes each,
    // 12 in all, so this also checks how the literals were compiled.
    EXPECT_EQ(cp949.size(), 8u);
    EXPECT_EQ(standin::Utf8(cp949), u8"업데이트");
    EXPECT_EQ(standin::Cp949(u8"「이름」？"), "「이름」？");
    // A byte that starts no character is written out as the four characters \xFF, so it stays
    // visible in a message and is not lost.
    EXPECT_EQ(standin::Utf8("\xFF"), "\\xFF");
}

} // namespace
