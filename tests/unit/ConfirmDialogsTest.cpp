// The two questions asked before an installed file that is not older is
// replaced: the line each shows per file, what fills them in, what their
// buttons and keys do, and what a fill-in that cannot read its files does.
#include <gtest/gtest.h>

#include <string>

#include "common/Platform.h"
#include "engine/shell/ConfirmDialogs.h"
#include "engine/shell/Globals.h"
#include "standin/control.h"
#include "standin/lz_control.h"
#include "standin/system_control.h"
#include "standin/ui_control.h"
#include "tests/support/InsideDialog.h"
#include "tests/support/SzddLiteral.h"
#include "tests/support/TestFolder.h"

namespace {

using standin::UiEvent;
using standin::Utf8;

// Splits a 64-bit tick count into the two halves of a FILETIME: 0x100000002 becomes low 2 and high
// 1.
FILETIME Time(std::uint64_t ticks)
{
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

TEST(FormatFileInfo, SizeAndLocalTime)
{
    // Month and day are written without leading zeros, the time with them. With 540 minutes, 15:00
    // UTC on December 31 is midnight of the next year. With -300, 02:00 on March 1, 2000 falls
    // back to 21:00 on February 29, a leap day. The largest 32-bit size must come out unsigned,
    // not as -1.
    struct Case {
        int bias; // minutes east of UTC
        std::uint32_t size;
        std::uint64_t utc;
        const char* line;
    } cases[] = {
        {540, 1234, Ticks(1998, 3, 7, 0, 5, 2), u8"사이즈: 1234바이트, 변경된 날짜 1998/3/7 09:05:02"},
        {540, 0, Ticks(1998, 12, 31, 14, 59, 59), u8"사이즈: 0바이트, 변경된 날짜 1998/12/31 23:59:59"},
        {540, 7, Ticks(1998, 12, 31, 15), u8"사이즈: 7바이트, 변경된 날짜 1999/1/1 00:00:00"},
        {0, 4294967295u, Ticks(2001, 10, 9, 23, 0, 9), u8"사이즈: 4294967295바이트, 변경된 날짜 2001/10/9 23:00:09"},
        {-300, 5, Ticks(2000, 3, 1, 2), u8"사이즈: 5바이트, 변경된 날짜 2000/2/29 21:00:00"},
    };
    for (const Case& c : cases) {
        standin::Reset();
        // East is positive here, the opposite of the Bias field in Win32's TIME_ZONE_INFORMATION.
        standin::SetTimeZoneBias(c.bias);
        const FILETIME time = Time(c.utc);
        char text[512];
        FormatFileInfo(text, c.size, &time);
        EXPECT_EQ(Utf8(text), c.line);
    }
    standin::Reset();
}

TEST(ConfirmDialogProcedures, OnlyYesAndNoEndTheDialog)
{
    // Escape in a dialog arrives as IDCANCEL, so leaving that unhandled is what keeps Escape from
    // answering. MAKEWPARAM(IDYES, 1) is 0x10006: its low word alone would pass for Yes, but a
    // real click has 0 in the high word.
    struct Case {
        WPARAM wParam;
        INT_PTR handled;
    } cases[] = {
        {IDYES, TRUE},
        {IDNO, TRUE},
        {IDOK, FALSE},
        {IDCANCEL, FALSE},
        {MAKEWPARAM(IDYES, 1), FALSE}, // not a click: the whole wParam counts
        {1004, FALSE},
    };
    for (auto procedure : {ConfirmReplaceDialogProc, ConfirmReplaceJoinedDialogProc})
        for (const Case& c : cases) {
            EXPECT_EQ(procedure(nullptr, WM_COMMAND, c.wParam, 0), c.handled) << c.wParam;
            // FALSE for WM_CLOSE leaves the message to the system's dialog handling, and the
            // procedure itself ends nothing.
            EXPECT_EQ(procedure(nullptr, WM_CLOSE, 0, 0), FALSE);
        }
}

// The two files differ in size and time, so a line that shows the wrong file cannot pass. The new
// file is packed, and the 1234 expected for it is its unpacked size; the installed one is plain,
// with 99 bytes.
class ConfirmDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nine hours east: the 14:59:59 UTC written below is shown as 23:59:59, and 00:05:02 as
        // 09:05:02.
        standin::SetTimeZoneBias(540);
        InitCommonControls();
        ModuleInstance = standin::LoadResourceScript(ZEMA_SOURCE_DIR "/engine/resources/Brevant.rc");
        folder.Write("C:\\GAME\\GAME.EXE", std::string(99, 'o'));
        folder.SetWriteTime("C:\\GAME\\GAME.EXE", Ticks(1998, 12, 31, 14, 59, 59));
        folder.Write("A:\\GAME.EX_", PackLiteral(std::string(1234, 'g')));
        folder.SetWriteTime("A:\\GAME.EX_", Ticks(1998, 3, 7, 0, 5, 2));
    }
    void TearDown() override
    {
        // Both are globals of the engine and would outlive the test, pointing at a module and a
        // window that belong to it.
        ModuleInstance = nullptr;
        MainWindow = nullptr;
    }

    // Asks inside the progress dialog, which owns the question.
    bool Ask(bool joined)
    {
        // Stays false if the dialog never runs the code, but the EXPECT on InsideDialog's result
        // then reports it.
        bool answer = false;
        EXPECT_EQ(InsideDialog(ModuleInstance, 102,
                               [&](HWND window) {
                                   // The window exists only while dialog 102 runs, so the global
                                   // is set here and not in SetUp.
                                   MainWindow = window;
                                   answer = joined ? ConfirmReplaceJoined("C:\\GAME\\GAME.EXE")
                                                   : ConfirmReplace("A:\\GAME.EX_", "C:\\GAME\\GAME.EXE");
                               }),
                  0);
        // Checked after every question, also after those made to fail: the error paths must close
        // what they opened.
        EXPECT_EQ(standin::OpenHandles(), 0);
        EXPECT_EQ(standin::OpenLzHandles(), 0);
        return answer;
    }

    // The events of the question: from its opening to the cursor set after it.
    std::vector<UiEvent> Question() const
    {
        // Empty when no second dialog was opened, so callers check the size before they index. The
        // search starts at the journal's beginning and finds the first question in it; a test that
        // asks several times has to clear the journal before each one.
        std::vector<UiEvent> events;
        bool in = false;
        for (const UiEvent& event : standin::UiJournal()) {
            in = in || (event.kind == UiEvent::DialogOpened && event.dialog != 102);
            if (in)
                events.push_back(event);
            if (in && event.kind == UiEvent::Cursor)
                break;
        }
        return events;
    }

    // Must stay declared before drive, whose initializer calls it: members are initialized in the
    // order of their declaration.
    TestFolder folder;
    std::string drive = folder.Drive('A');
};

TEST_F(ConfirmDialogs, ReplaceShowsBothFilesAndAnswersYesOnlyForYes)
{
    // In the last case two Escapes leave the dialog open, and the click after them decides.
    struct Case {
        std::vector<standin::Answer> script;
        bool answer;
    } cases[] = {
        {{standin::Click(103, IDYES)}, true},
        {{standin::Click(103, IDNO)}, false},
        {{standin::PressEscape(103), standin::PressEscape(103), standin::Click(103, IDYES)}, true},
    };
    for (const Case& c : cases) {
        standin::ClearUiJournal();
        standin::Script(c.script);
        EXPECT_EQ(Ask(false), c.answer);
        const auto events = Question();
        ASSERT_GE(events.size(), 4u);
        EXPECT_EQ(events.front().dialog, 103);
        EXPECT_EQ(events.front().owner, 102);
        // Counted from the end, because the number of events that fill in the lines is not fixed
        // here. The last three are the answer, the closing and the cursor. The answer's event
        // carries the control texts as the user saw them when clicking.
        const UiEvent& answered = events[events.size() - 3];
        EXPECT_EQ(answered.kind, UiEvent::DialogAnswered);
        EXPECT_EQ(Utf8(standin::TextOf(answered, 1002)), u8"새 파일 ''GAME.EXE'이 있습니다.");
        EXPECT_EQ(Utf8(standin::TextOf(answered, 1004)), u8"사이즈: 1234바이트, 변경된 날짜 1998/3/7 09:05:02");
        EXPECT_EQ(Utf8(standin::TextOf(answered, 1005)), u8"사이즈: 99바이트, 변경된 날짜 1998/12/31 23:59:59");
        EXPECT_EQ(events[events.size() - 2].kind, UiEvent::DialogClosed);
        EXPECT_EQ(events.back().kind, UiEvent::Cursor);
        EXPECT_EQ(events.back().control, 32514);
    }
}

TEST_F(ConfirmDialogs, JoinedShowsTheInstalledFile)
{
    standin::Script({standin::Click(104, IDYES)});
    EXPECT_TRUE(Ask(true));
    const auto events = Question();
    // Three events are the least that the index below needs. Dialog 104 has no line for the new
    // file, so control 1004 is not looked at.
    ASSERT_GE(events.size(), 3u);
    const UiEvent& answered = events[events.size() - 3];
    EXPECT_EQ(answered.dialog, 104);
    EXPECT_EQ(Utf8(standin::TextOf(answered, 1002)), u8"새 파일 ' 'GAME.EXE'이 있습니다.");
    EXPECT_EQ(Utf8(standin::TextOf(answered, 1005)), u8"사이즈: 99바이트, 변경된 날짜 1998/12/31 23:59:59");
}

TEST_F(ConfirmDialogs, FillInThatCannotReadItsFilesShowsWhyAndCountsAsNo)
{
    // The number in a fault picks the call that fails. Where no name is given, the second call
    // hits the installed file, which shows that the new file is read first. The joined question
    // reads just the installed file, so there the first LZInit is the one. A failed LZInit is
    // reported with the same text as a failed open.
    struct Case {
        bool joined;
        standin::Fault fault;
        const char* box;
    } cases[] = {
        {false, {"CreateFileA", 1, false, "A:\\GAME.EX_", ERROR_FILE_NOT_FOUND}, u8"'A:\\GAME.EX_' 파일을 열 수 없습니다."},
        {false, {"CreateFileA", 1, false, "C:\\GAME\\GAME.EXE", ERROR_FILE_NOT_FOUND},
         u8"'C:\\GAME\\GAME.EXE' 파일을 열 수 없습니다."},
        {false, {"GetFileTime", 2, false, "", ERROR_GEN_FAILURE}, u8"'C:\\GAME\\GAME.EXE' 파일의 시각을 읽을 수 없습니다."},
        {false, {"LZInit", 2, false, "", ERROR_GEN_FAILURE}, u8"'C:\\GAME\\GAME.EXE' 파일을 열 수 없습니다."},
        {false, {"CloseHandle", 2, false, "A:\\GAME.EX_", ERROR_GEN_FAILURE}, u8"'A:\\GAME.EX_' 파일을 닫을 수 없습니다."},
        {true, {"CreateFileA", 1, false, "C:\\GAME\\GAME.EXE", ERROR_FILE_NOT_FOUND},
         u8"'C:\\GAME\\GAME.EXE' 파일을 열 수 없습니다."},
        {true, {"LZInit", 1, false, "", ERROR_GEN_FAILURE}, u8"'C:\\GAME\\GAME.EXE' 파일을 열 수 없습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Drops the previous case's fault, so that one fault at a time is set.
        standin::ClearFaults();
        standin::ClearUiJournal();
        standin::FailCall(c.fault);
        // The single reply is for the error box. The dialog gets none, since it has to end by
        // itself.
        standin::Script({standin::Reply(IDOK)});
        EXPECT_FALSE(Ask(c.joined));
        const auto events = Question();
        // Exactly opening, box, closing and cursor: a DialogAnswered event or a filled-in line
        // would make it more.
        ASSERT_EQ(events.size(), 4u);
        const int dialog = c.joined ? 104 : 103;
        EXPECT_EQ(events[0].kind, UiEvent::DialogOpened);
        // The box is the dialog's own; nothing is filled in; the dialog ends
        // with 0 without waiting for an answer.
        EXPECT_EQ(events[1].kind, UiEvent::Box);
        EXPECT_EQ(events[1].owner, dialog);
        EXPECT_EQ(Utf8(events[1].text), c.box);
        EXPECT_EQ(events[1].caption, "ZEMA 업데이트 ");
        EXPECT_EQ(events[1].flags, MB_OK | MB_ICONERROR);
        EXPECT_EQ(events[2].kind, UiEvent::DialogClosed);
        EXPECT_EQ(events[2].result, 0);
        // The texts at the closing equal those at the opening, so not even the file that could be
        // read was shown.
        EXPECT_EQ(events[2].texts, events[0].texts);
        EXPECT_EQ(events[3].kind, UiEvent::Cursor);
    }
}

TEST_F(ConfirmDialogs, ADialogThatCannotBeMadeIsNo)
{
    standin::FailCall({"DialogBoxParamA", 2, false, "", ERROR_NOT_ENOUGH_MEMORY}); // the 1st is dialog 102
    // DialogBoxParamA reports failure with -1, which is not zero, so the result must not be taken
    // for a Yes just because it is nonzero.
    EXPECT_FALSE(Ask(false));
    // Question() would find no opening to start from. The journal's last event is dialog 102
    // closing, and the one before it shows that the cursor is set even when the question never
    // appeared.
    EXPECT_EQ(standin::UiJournal()[standin::UiJournal().size() - 2].kind, UiEvent::Cursor);
}

} // namespace
