// The questions before an installed file that is not older is replaced:
// dialog 103 for a one-part file, 104 for a joined one, with the sizes and
// local times they show, and what each answer does.
#include "tests/scenario/Scenario.h"

#include "common/Platform.h"
#include "standin/control.h"

namespace {

using standin::Click;
using standin::PressEscape;
using standin::Reply;

const std::string Done = u8"box 0x40 「판타지」의 업데이트를 완료했습니다. = 1";

class ConfirmDialog : public Scenario {
protected:
    void OneFile(const std::string& line)
    {
        Info({u8"APPNAME=판타지", "REGISTRY=Fantasy", line});
        InsertDisk(1);
    }
    Lines Opening() const { return Start() + AskedYes() + Lines{"bar range 0-1", "bar step 1"}; }
};

TEST_F(ConfirmDialog, PackedFileNamesTheInstalledFileAndShowsTheExpandedSize)
{
    // 09:05:02 on 7 March 1998 in Seoul is 00:05:02 UTC.
    OneFile("1:GAME.EX_>GAME.EXE");
    const std::string program(1234, 'g');
    PackedMedium("GAME.EX_", program, Ticks(1998, 3, 7, 0, 5, 2));
    Installed("GAME.EXE", std::string(99, 'o'), Ticks(1998, 12, 31, 14, 59, 59));
    standin::Script({Reply(IDYES), PressEscape(103), Click(103, IDYES), Reply(IDOK), Reply(IDOK)});

    Run();

    // Escape leaves the dialog open; Yes replaces the file.
    EXPECT_EQ(Shown(), (Opening() + Lines{"open 103", "text 103.1002 " + AnsweredText(103, 1002),
                                         "text 103.1004 " + AnsweredText(103, 1004),
                                         "text 103.1005 " + AnsweredText(103, 1005), "answer 103 escape",
                                         "answer 103 click 6", "close 103 = 6", "cursor wait", "bar 1", Done} +
                           RestartEnd()));
    EXPECT_EQ(AnsweredText(103, 1002), u8"새 파일 ''GAME.EXE'이 있습니다.");
    EXPECT_EQ(AnsweredText(103, 1004), u8"사이즈: 1234바이트, 변경된 날짜 1998/3/7 09:05:02");
    EXPECT_EQ(AnsweredText(103, 1005), u8"사이즈: 99바이트, 변경된 날짜 1998/12/31 23:59:59");
    EXPECT_EQ(InstalledBytes("GAME.EXE"), program);
}

TEST_F(ConfirmDialog, PlainFileWithTheSameTimeIsAskedAndNoKeepsIt)
{
    OneFile("1:README.TXT");
    Medium("README.TXT", "new text", Ticks(1998, 12, 31, 15));
    Installed("README.TXT", "old", Ticks(1998, 12, 31, 15));
    standin::Script({Reply(IDYES), Click(103, IDNO), Reply(IDOK), Reply(IDOK)});

    Run();

    EXPECT_EQ(AnsweredText(103, 1002), u8"새 파일 ''README.TXT'이 있습니다.");
    EXPECT_EQ(AnsweredText(103, 1004), u8"사이즈: 8바이트, 변경된 날짜 1999/1/1 00:00:00");
    EXPECT_EQ(AnsweredText(103, 1005), u8"사이즈: 3바이트, 변경된 날짜 1999/1/1 00:00:00");
    // The answer No keeps the file; the bar steps all the same.
    EXPECT_EQ(InstalledBytes("README.TXT"), "old");
    const Lines shown = Shown();
    ASSERT_GE(shown.size(), 7u);
    EXPECT_EQ(Lines(shown.end() - 7, shown.end() - 2),
              Lines({"answer 103 click 7", "close 103 = 7", "cursor wait", "bar 1", Done}));
}

TEST_F(ConfirmDialog, OlderOrMissingInstalledFilesAreCopiedWithoutAQuestion)
{
    Info({u8"APPNAME=판타지", "REGISTRY=Fantasy", "1:OLDER.TXT", "1:MISSING.TXT"});
    InsertDisk(1);
    Medium("OLDER.TXT", "newer", Ticks(1998, 1, 2));
    Medium("MISSING.TXT", "new", Ticks(1998, 1, 2));
    Installed("OLDER.TXT", "older", Ticks(1998, 1, 1));
    standin::Script({Reply(IDYES), Reply(IDOK), Reply(IDOK)});
    Run();
    EXPECT_EQ(Boxes(), (Lines({AskedYes()[0], Done, RestartEnd()[0]})));
    EXPECT_EQ(InstalledBytes("OLDER.TXT"), "newer");
    EXPECT_EQ(InstalledBytes("MISSING.TXT"), "new");
}

TEST_F(ConfirmDialog, JoinedFileShowsOnlyTheInstalledOne)
{
    Info({u8"APPNAME=판타지", "REGISTRY=Fantasy", "1+2:DATA.PA_>DATA.PAK"});
    InsertDisk(1);
    InsertDisk(2);
    PackedMedium("DATA.PA1_", "new one ", Ticks(1998, 5, 1));
    PackedMedium("DATA.PA2_", "new two", Ticks(1998, 5, 2));
    Installed("DATA.PAK", "installed data", Ticks(1998, 5, 1));
    standin::Script({Reply(IDYES), PressEscape(104), Click(104, IDNO), Reply(IDOK), Reply(IDOK)});

    Run();

    EXPECT_EQ(Shown(), (Opening() + Lines{"open 104", "text 104.1002 " + AnsweredText(104, 1002),
                                         "text 104.1005 " + AnsweredText(104, 1005), "answer 104 escape",
                                         "answer 104 click 7", "close 104 = 7", "cursor wait", "bar 1", Done} +
                           RestartEnd()));
    EXPECT_EQ(AnsweredText(104, 1002), u8"새 파일 ' 'DATA.PAK'이 있습니다.");
    EXPECT_EQ(AnsweredText(104, 1005), u8"사이즈: 14바이트, 변경된 날짜 1998/5/1 09:00:00");
    // Dialog 104 has no line for the new file: its placeholder stays.
    EXPECT_EQ(AnsweredText(104, 1004), "");
    // Declined: the installed file stays, the parts stay in the temp directory.
    EXPECT_EQ(InstalledBytes("DATA.PAK"), "installed data");
    EXPECT_EQ(Files("C:\\TEMP"), "DATA.PA1 DATA.PA2");
    EXPECT_EQ(folder.Read("C:\\TEMP\\DATA.PA2"), "new two");

    // Asked again, Yes joins them, and they are gone.
    Fresh();
    Info({u8"APPNAME=판타지", "REGISTRY=Fantasy", "1+2:DATA.PA_>DATA.PAK"});
    standin::Script({Reply(IDYES), Click(104, IDYES), Reply(IDOK), Reply(IDOK)});
    Run();
    EXPECT_EQ(InstalledBytes("DATA.PAK"), "new one new two");
    EXPECT_EQ(folder.WriteTime("C:\\GAME\\DATA.PAK"), Ticks(1998, 5, 1));
    EXPECT_EQ(Files("C:\\TEMP"), "");
}

TEST_F(ConfirmDialog, KeysTypedAheadDoNotAnswerTheQuestion)
{
    // Enter pressed twice while the files before are copied (here right after
    // the Yes to the update) would be Yes to the question before it is seen,
    // and OK to the report. The question waits for the click instead.
    struct Case {
        const char* line;
        int dialog;
        std::vector<int> texts; // the controls its fill-in sets
    } cases[] = {{"1:GAME.EXE", 103, {1002, 1004, 1005}}, {"1+2:GAME.EXE>GAME.EXE", 104, {1002, 1005}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Fresh();
        Info({u8"APPNAME=판타지", "REGISTRY=Fantasy", "1:FIRST.TXT", c.line});
        InsertDisk(1);
        InsertDisk(2);
        Medium("FIRST.TXT", "first", Ticks(1998, 1, 1));
        Installed("FIRST.TXT", "older", Ticks(1997, 1, 1));
        Medium("GAME.EXE", "new", Ticks(1998, 1, 1));
        Medium("GAME.EXE1", "new ", Ticks(1998, 1, 1));
        Medium("GAME.EXE2", "parts", Ticks(1998, 1, 1));
        Installed("GAME.EXE", "installed, newer", Ticks(1998, 1, 2));
        standin::Script({Reply(IDYES,
                               [] {
                                   standin::TypeAhead(VK_RETURN);
                                   standin::TypeAhead(VK_RETURN);
                               }),
                         Click(c.dialog, IDNO), Reply(IDOK), Reply(IDOK)});

        Run();

        const std::string dialog = std::to_string(c.dialog);
        Lines question = {"open " + dialog};
        for (int control : c.texts)
            question.push_back("text " + dialog + "." + std::to_string(control) + " " +
                               AnsweredText(c.dialog, control));
        EXPECT_EQ(Shown(), (Start() + AskedYes() + Lines{"bar range 0-2", "bar step 1", "bar 1"} + question +
                               Lines{"answer " + dialog + " click 7", "close " + dialog + " = 7", "cursor wait",
                                     "bar 2", Done} +
                               RestartEnd()));
        EXPECT_EQ(InstalledBytes("GAME.EXE"), "installed, newer");
        EXPECT_EQ(standin::KeysWaiting(), 0);
    }
}

TEST_F(ConfirmDialog, FillInThatCannotReadItsFileCountsAsNo)
{
    // The installed file is gone between the time test and the question.
    OneFile("1:GAME.EXE");
    Medium("GAME.EXE", "new", Ticks(1998, 1, 1));
    Installed("GAME.EXE", "installed", Ticks(1998, 1, 2));
    standin::FailCall({"CreateFileA", 2, false, "C:\\GAME\\GAME.EXE", ERROR_FILE_NOT_FOUND});
    standin::Script({Reply(IDYES), Reply(IDOK), Reply(IDOK), Reply(IDOK)});

    Run();

    EXPECT_EQ(Shown(), (Opening() + Lines{"open 103", u8"box@103 0x10 'C:\\GAME\\GAME.EXE' 파일을 열 수 없습니다. = 1",
                                         "close 103 = 0", "cursor wait", "bar 1", Done} +
                           RestartEnd()));
    EXPECT_EQ(InstalledBytes("GAME.EXE"), "installed");
}

TEST_F(ConfirmDialog, EveryQuestionIsAskedAnew)
{
    // Two entries for the same installed file: two questions, each with the
    // file as it is then.
    Info({u8"APPNAME=판타지", "REGISTRY=Fantasy", "1:A.TXT>SAME.TXT", "1:B.TXT>SAME.TXT"});
    InsertDisk(1);
    Medium("A.TXT", "aaaaa", Ticks(1998, 1, 1));
    Medium("B.TXT", "bb", Ticks(1998, 1, 1));
    Installed("SAME.TXT", "installed", Ticks(1998, 1, 1));
    standin::Script({Reply(IDYES), Click(103, IDYES), Click(103, IDYES), Reply(IDOK), Reply(IDOK)});
    Run();
    EXPECT_EQ(AnsweredText(103, 1005, 0), u8"사이즈: 9바이트, 변경된 날짜 1998/1/1 09:00:00");
    EXPECT_EQ(AnsweredText(103, 1005, 1), u8"사이즈: 5바이트, 변경된 날짜 1998/1/1 09:00:00");
    EXPECT_EQ(AnsweredText(103, 1004, 1), u8"사이즈: 2바이트, 변경된 날짜 1998/1/1 09:00:00");
    EXPECT_EQ(InstalledBytes("SAME.TXT"), "bb");
}

} // namespace
