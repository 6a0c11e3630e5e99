// The title and the message boxes of the update run: texts byte for byte,
// flags, owner, caption, and what the answers mean.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "engine/shell/Boxes.h"
#include "standin/control.h"
#include "standin/ui_control.h"
#include "tests/support/InsideDialog.h"

namespace {

using standin::UiEvent;
using standin::Utf8;

// Each test scripts the user's answers, runs the code through Inside and then checks the journal
// that Inside copied. Plain literals here hold code page 949 bytes, in which a Korean character
// takes two, while the u8 literals are UTF-8. That is why a recorded text goes through Utf8 before
// it is compared with a u8 literal.
class Boxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::Reset();
        InitCommonControls();
        module = standin::LoadResourceScript(ZEMA_SOURCE_DIR "/engine/resources/Brevant.rc");
    }
    void TearDown() override { standin::Reset(); }

    // Runs the piece inside the progress dialog, which owns what it shows.
    void Inside(const std::function<void(HWND)>& piece)
    {
        // The journal is cleared once the dialog is already up, so its opening is not among the
        // events and the tests can count exactly what the piece did. A failed ASSERT leaves just
        // this helper: the calling test goes on with the journal of its previous call.
        ASSERT_EQ(InsideDialog(module, 102, [&](HWND window) {
                      dialog = window;
                      standin::ClearUiJournal();
                      piece(window);
                  }),
                  0);
        // The journal's last event is the dialog's closing: drop it.
        journal = standin::UiJournal();
        journal.pop_back();
    }

    // Needs at least one event in the journal. The reference points into it and ends with the next
    // Inside, which assigns the journal anew.
    const UiEvent& Last() const { return journal.back(); }

    HINSTANCE module = nullptr;
    HWND dialog = nullptr;
    std::vector<UiEvent> journal;
};

TEST_F(Boxes, EachBoxWithItsTextFlagsAndCaption)
{
    struct Case {
        void (*show)(HWND, const char*);
        const char* text;
        UINT flags;
    } cases[] = {
        {ReportNotSetUp, u8"「판타지」이 세트업되어 있지 않습니다.", 0x10},
        {ReportMainOnly, u8"이 업데이트는 「판타지」본체 전용입니다. ZELVAN에는 사용할 수 없습니다.", 0x10},
        {ReportDone, u8"「판타지」의 업데이트를 완료했습니다.", 0x40},
    };
    for (const Case& c : cases) {
        // One OK for the one box that the case shows.
        standin::Script({standin::Reply(IDOK)});
        Inside([&](HWND window) { c.show(window, "판타지"); });
        const UiEvent& box = Last();
        EXPECT_EQ(box.kind, UiEvent::Box);
        EXPECT_EQ(Utf8(box.text), c.text);
        EXPECT_EQ(box.flags, c.flags);
        EXPECT_EQ(box.caption, "ZEMA 업데이트 ");
        // The owner is recorded as the dialog's resource number, not as a window handle.
        EXPECT_EQ(box.owner, 102);
    }
}

TEST_F(Boxes, AskStartUpdateIsYesOnlyForYes)
{
    // Three boxes use up these four replies: Yes, No, then Escape and Yes for the same box. The
    // fourth question takes none, because its box fails before it can be answered.
    standin::Script({standin::Reply(IDYES), standin::Reply(IDNO), standin::ReplyEscape(), standin::Reply(IDYES)});
    std::vector<bool> answers;
    Inside([&](HWND window) {
        for (int i = 0; i < 3; ++i)
            answers.push_back(AskStartUpdate(window, "판타지"));
        // A box that cannot be shown is no Yes either.
        standin::FailCall({"MessageBoxA", 1, false, ""});
        answers.push_back(AskStartUpdate(window, "판타지"));
    });
    // Escape does not close a Yes/No box: the answer after it does.
    EXPECT_EQ(answers, (std::vector<bool>{true, false, true, false}));
    // Four questions but three events: the box that failed left none.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(Utf8(Last().text), u8"「판타지」를 업데이트 하시겠습니까？");
    EXPECT_EQ(Last().flags, 0x34u);
    EXPECT_EQ(Last().caption, "ZEMA 업데이트 ");
    EXPECT_EQ(Last().owner, 102);
}

TEST_F(Boxes, AMissingNameShowsEmpty)
{
    standin::Script({standin::Reply(IDOK)});
    Inside([](HWND window) {
        ReportDone(window, nullptr);
        ShowUpdateTitle(window, nullptr);
    });
    // The two events stand in call order, the box first and the title second. A null name leaves
    // the brackets with nothing between them.
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(Utf8(journal[0].text), u8"「」의 업데이트를 완료했습니다.");
    EXPECT_EQ(Utf8(journal[1].text), u8"「」의 업데이트");
}

TEST_F(Boxes, TitleGoesIntoControl1002)
{
    char shown[300] = "";
    Inside([&](HWND window) {
        ShowUpdateTitle(window, "판타지 2");
        GetDlgItemTextA(window, 1002, shown, sizeof shown);
    });
    // The title is still the last event although the control was read after it, so reading a
    // control adds nothing to the journal.
    EXPECT_EQ(Last().kind, UiEvent::SetText);
    EXPECT_EQ(Last().dialog, 102);
    EXPECT_EQ(Last().control, 1002);
    EXPECT_EQ(Utf8(Last().text), u8"「판타지 2」의 업데이트");
    EXPECT_STREQ(shown, "「판타지 2」의 업데이트");
}

TEST_F(Boxes, TooLongANameIsShortenedAtACharacterBoundary)
{
    // The title holds 259 bytes; its frame takes 15, leaving 244 for the name.
    const std::string frame = "「」의 업데이트";
    // In code page 949 the two brackets take 2 bytes each, the five Korean characters 10 and the
    // blank 1, which makes 15.
    ASSERT_EQ(frame.size(), 15u);
    struct Case {
        std::string name;
        std::size_t shownName;
    } cases[] = {
        {std::string(244, 'a'), 244},                   // fits exactly
        {std::string(245, 'a'), 244},                   // one byte too many
        {"a" + [] { std::string s; for (int i = 0; i < 130; ++i) s += "가"; return s; }(), 243},
        {[] { std::string s; for (int i = 0; i < 130; ++i) s += "가"; return s; }(), 244},
    };
    // The third name is 1 + 130 * 2 = 261 bytes. Its first 121 Korean characters end at byte 243,
    // and the next would need bytes 244 and 245, so the name stops at 243. Without the leading
    // letter 122 characters fill the 244 bytes exactly. In each case it is the name that gives
    // way, never the text after it.
    for (const Case& c : cases) {
        Inside([&](HWND window) { ShowUpdateTitle(window, c.name.c_str()); });
        const std::string title = Last().text;
        ASSERT_EQ(title.size(), frame.size() + c.shownName) << c.name.size();
        EXPECT_EQ(title.substr(0, 2), "「");
        EXPECT_EQ(title.substr(2, c.shownName), c.name.substr(0, c.shownName));
        EXPECT_EQ(title.substr(2 + c.shownName), "」의 업데이트");
    }
}

} // namespace
