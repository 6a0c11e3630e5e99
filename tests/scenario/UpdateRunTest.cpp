// Whole runs of the engine, one for each way a run can end, and the ways
// the engine is started.
#include "tests/scenario/Scenario.h"

#include "common/Platform.h"
#include "standin/control.h"
#include "standin/registry_control.h"
#include "standin/system_control.h"

namespace {

using standin::Reply;

class UpdateRun : public Scenario {
protected:
    // The sample update over two disks, all of it in the one directory: a
    // plain file, a packed one, a packed file split over both disks and a
    // file in a subdirectory.
    void SampleMedium()
    {
        Info({
            "; sample update",
            u8"APPNAME=판타지",
            "REGISTRY=Fantasy",
            "ZELVANREGISTRY=Expansion",
            "MODE=NORMAL",
            "1:README.TXT",
            "1 : MAIN.EX_ > MAIN.EXE",
            "1+2:DATA.PA_>DATA.PAK",
            "2:SOUND\\VOICE.DAT",
        });
        InsertDisk(1);
        InsertDisk(2);
        Medium("README.TXT", "read me\r\n", Ticks(1998, 3, 1, 12));
        PackedMedium("MAIN.EX_", "MZ the main program, expanded", Ticks(1998, 3, 2, 12));
        PackedMedium("DATA.PA1_", "first half, ", Ticks(1998, 3, 3, 12));
        PackedMedium("DATA.PA2_", "second half", Ticks(1998, 3, 4, 12));
        Medium("SOUND\\VOICE.DAT", "voice", Ticks(1998, 3, 5, 12));
        folder.MakeDirectory("C:\\GAME\\SOUND");
    }

    Lines Done() const { return {u8"box 0x40 「판타지」의 업데이트를 완료했습니다. = 1"}; }
};

TEST_F(UpdateRun, AllEntriesApplied)
{
    SampleMedium();
    Installed("README.TXT", "old", Ticks(1997, 1, 1));
    SetFileAttributesA("C:\\GAME\\README.TXT", FILE_ATTRIBUTE_READONLY);
    standin::Script({Reply(IDYES), Reply(IDOK), Reply(IDOK)});

    Run();

    EXPECT_EQ(Shown(), (Start() + AskedYes() +
                           Lines{"bar range 0-4", "bar step 1", "bar 1", "bar 2", "bar 3", "bar 4"} + Done() +
                           RestartEnd()));
    EXPECT_EQ(InstalledBytes("README.TXT"), "read me\r\n");
    EXPECT_EQ(InstalledBytes("MAIN.EXE"), "MZ the main program, expanded");
    EXPECT_EQ(InstalledBytes("DATA.PAK"), "first half, second half");
    EXPECT_EQ(InstalledBytes("SOUND\\VOICE.DAT"), "voice");
    // A read-only installed file is replaced too, and the new one is normal.
    EXPECT_EQ(GetFileAttributesA("C:\\GAME\\README.TXT"), FILE_ATTRIBUTE_NORMAL);
    // A copy keeps its source's time, an expanded file gets the packed
    // file's, a joined one its first part's.
    EXPECT_EQ(folder.WriteTime("C:\\GAME\\README.TXT"), Ticks(1998, 3, 1, 12));
    EXPECT_EQ(folder.WriteTime("C:\\GAME\\MAIN.EXE"), Ticks(1998, 3, 2, 12));
    EXPECT_EQ(folder.WriteTime("C:\\GAME\\DATA.PAK"), Ticks(1998, 3, 3, 12));
    // The parts are gone from the temp directory; nothing else was left.
    EXPECT_EQ(Files("C:\\TEMP"), "");
    EXPECT_EQ(Files("C:\\GAME"), "DATA.PAK MAIN.EXE README.TXT SOUND SOUND/VOICE.DAT");
    EXPECT_EQ(ScheduledDeletion(), "NT C:\\TEMP\\Brevant.bin;");
}

TEST_F(UpdateRun, NotSetUp)
{
    SampleMedium();
    standin::DeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fantasy");
    standin::Script({Reply(IDOK)});

    Run();

    EXPECT_EQ(Shown(), (Start() + Lines{u8"box 0x10 「판타지」이 세트업되어 있지 않습니다. = 1", "close 102 = 0"}));
    EXPECT_EQ(ScheduledDeletion(), "");
    EXPECT_EQ(Files("C:\\GAME"), "SOUND");
}

TEST_F(UpdateRun, InstallDirectoryGoneIsNotSetUp)
{
    SampleMedium();
    standin::SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fantasy",
                       "UninstallString", "C:\\WINDOWS\\UNINST.EXE -f*C:\\GONE\\DeIsL1.isu");
    standin::Script({Reply(IDOK)});
    Run();
    EXPECT_EQ(Boxes(), (Lines{u8"box 0x10 「판타지」이 세트업되어 있지 않습니다. = 1"}));
}

TEST_F(UpdateRun, MainOnly)
{
    SampleMedium();
    standin::SetDword(HKEY_CURRENT_USER, "SOFTWARE\\ZEMA\\Fantasy", "Expansion", 1);
    standin::Script({Reply(IDOK)});

    Run();

    EXPECT_EQ(Shown(),
              (Start() + Lines{u8"box 0x10 이 업데이트는 「판타지」본체 전용입니다. ZELVAN에는 사용할 수 없습니다. = 1",
                               "close 102 = 0"}));
    EXPECT_EQ(ScheduledDeletion(), "");
}

TEST_F(UpdateRun, UserAnswersNo)
{
    SampleMedium();
    Installed("README.TXT", "old", Ticks(1997, 1, 1));
    standin::Script({Reply(IDNO)});

    Run();

    EXPECT_EQ(Shown(), (Start() + Lines{u8"box 0x34 「판타지」를 업데이트 하시겠습니까？ = 7", "close 102 = 0"}));
    EXPECT_EQ(InstalledBytes("README.TXT"), "old");
    EXPECT_EQ(ScheduledDeletion(), "");
}

TEST_F(UpdateRun, InfoFileErrorsComeBeforeAnyQuestion)
{
    struct Case {
        const char* name;
        Lines info; // none: no info file at all
        const char* box;
    } cases[] = {
        {"missing", {}, u8"box 0x10 'A:\\Corvell.fix' 파일을 열 수 없습니다. = 1"},
        {"bad key", {u8"APPNAME=판타지", "COLOR=red"}, u8"box 0x10 정보 파일이 이상합니다. = 1"},
        {"bad line", {u8"APPNAME=판타지", " ;comment"}, u8"box 0x10 부정한 디스크 번호입니다. = 1"},
        {"split without destination", {"1+2:BIG.DAT"}, u8"box 0x10 파일 분할의 지정이 부정합니다. = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (!c.info.empty())
            Info(c.info);
        standin::Script({Reply(IDOK), Reply(IDOK)});

        Run();

        // The title keeps its first text: no title line.
        EXPECT_EQ(Shown(), (Lines({"controls", "open 102", c.box}) + RestartEnd()));
        EXPECT_EQ(ScheduledDeletion(), "NT C:\\TEMP\\Brevant.bin;");
    }
}

TEST_F(UpdateRun, NoTempDirectory)
{
    SampleMedium();
    standin::SetTempPath("");
    standin::Script({Reply(IDOK), Reply(IDOK)});

    Run();

    EXPECT_EQ(Shown(), (Start() + Lines{u8"box 0x10 템포러리 디렉토리를 찾을 수 없습니다. = 1"} + RestartEnd()));
    // Without a temp directory the engine is no temp copy: nothing to delete.
    EXPECT_EQ(ScheduledDeletion(), "");
}

TEST_F(UpdateRun, NoEntries)
{
    Info({u8"APPNAME=판타지", "REGISTRY=Fantasy"});
    standin::Script({Reply(IDYES), Reply(IDOK), Reply(IDOK)});

    Run();

    EXPECT_EQ(Shown(), (Start() + AskedYes() + Lines{"bar range 0-0", "bar step 1"} + Done() + RestartEnd()));
}

TEST_F(UpdateRun, WithoutAppNameTheNameShowsEmpty)
{
    Info({"REGISTRY=Fantasy"});
    standin::Script({Reply(IDYES), Reply(IDOK), Reply(IDOK)});

    Run();

    EXPECT_EQ(Shown(), (Start("") + AskedYes("") + Lines{"bar range 0-0", "bar step 1"} +
                           Lines{u8"box 0x40 「」의 업데이트를 완료했습니다. = 1"} + RestartEnd()));
}

TEST_F(UpdateRun, On95FamilyWininitNamesTheTempCopy)
{
    Info({u8"APPNAME=판타지", "REGISTRY=Fantasy"});
    standin::SetWindowsNT(false);
    standin::Script({Reply(IDYES), Reply(IDOK), Reply(IDOK)});

    Run();

    EXPECT_EQ(ScheduledDeletion(), "C:\\WINDOWS\\WININIT.INI [rename] NUL=C:\\TEMP\\Brevant.bin;");
}

TEST_F(UpdateRun, StartedFromTheMediumDeletesNothing)
{
    // The user starts A:\Brevant.bin itself: no argument, so the medium is
    // the directory of the engine's own file.
    SampleMedium();
    standin::SetModuleFileName("A:\\Brevant.bin");
    standin::Script({Reply(IDYES), Reply(IDOK), Reply(IDOK)});

    Run("A:\\Brevant.bin");

    EXPECT_EQ(InstalledBytes("README.TXT"), "read me\r\n");
    EXPECT_EQ(Shown().back(), "close 102 = 0");
    EXPECT_EQ(Boxes().back(), RestartEnd()[0]);
    EXPECT_EQ(ScheduledDeletion(), "");
}

TEST_F(UpdateRun, ArgumentNamesTheMedium)
{
    struct Case {
        const char* commandLine;
        const char* infoPath; // where the info file must lie
    } cases[] = {
        {"\"C:\\TEMP\\Brevant.bin\" D:\\UPDATE DISK\\Brevant.bin", "D:\\UPDATE DISK\\Corvell.fix"},
        {"\"C:\\TEMP\\Brevant.bin\" D:\\", "D:\\Corvell.fix"},
        {"C:\\TEMP\\Brevant.bin    D:\\x\\Brevant.bin", "D:\\x\\Corvell.fix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        Fresh();
        folder.Drive('D');
        folder.Write(c.infoPath, standin::Cp949(u8"APPNAME=판타지\r\nREGISTRY=Fantasy\r\n"));
        standin::Script({Reply(IDYES), Reply(IDOK), Reply(IDOK)});
        Run(c.commandLine);
        EXPECT_EQ(Boxes().size(), 3u) << ::testing::PrintToString(Shown());
    }

    // An argument without a backslash leaves the medium's directory empty:
    // the info file is looked for as \Corvell.fix.
    Fresh();
    standin::Script({Reply(IDOK), Reply(IDOK)});
    Run("\"C:\\TEMP\\Brevant.bin\" Brevant.bin");
    EXPECT_EQ(Boxes()[0], u8"box 0x10 '\\Corvell.fix' 파일을 열 수 없습니다. = 1");
}

TEST_F(UpdateRun, EndsSilentlyWhenItCannotStart)
{
    // No argument and no name of its own; an argument too long to be a
    // path; the dialog not made: nothing is shown.
    standin::FailCall({"GetModuleFileNameA", 1, true, ""});
    Run("C:\\TEMP\\Brevant.bin");
    EXPECT_EQ(Shown(), (Lines{"controls"}));

    Fresh();
    Run("C:\\TEMP\\Brevant.bin A:\\" + std::string(257, 'x'));
    EXPECT_EQ(Shown(), (Lines{"controls"}));

    Fresh();
    SampleMedium();
    standin::FailCall({"DialogBoxParamA", 1, true, ""});
    Run();
    EXPECT_EQ(Shown(), (Lines{"controls"}));
}

} // namespace
