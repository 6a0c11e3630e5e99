// A failure while the entries are applied ends the run with its error box
// and the restart notice. The entries before stay applied, the bar does not
// step for the failed one, and the installed file it was replacing is
// exactly as it was: contents, time and attributes, with no temporary file
// left beside it.
#include "tests/scenario/Scenario.h"

#include <cstdio>
#include <filesystem>

#include "common/Platform.h"
#include "standin/control.h"
#include "standin/copy_control.h"

namespace {

using standin::Reply;

struct Case {
    const char* what;
    bool nt;
    standin::Fault fault;
    const char* box;       // the error box's line
    const char* tempFiles; // what stays in the temp directory
};

class Failure : public Scenario {
protected:
    // A first entry that is applied, then the one that fails, then one that
    // is never reached.
    void Medium3(const std::string& failing)
    {
        Info({u8"APPNAME=판타지", "REGISTRY=Fantasy", "1:FIRST.TXT", failing, "1:LAST.TXT"});
        InsertDisk(1);
        InsertDisk(2);
        InsertDisk(3);
        Medium("FIRST.TXT", "first");
        Medium("LAST.TXT", "last");
    }

    void Check(const Case& c, const std::string& installedName, const std::string& installedBytes)
    {
        EXPECT_EQ(Shown(), (Start() + AskedYes() + Lines{"bar range 0-3", "bar step 1", "bar 1", c.box} + RestartEnd()));
        EXPECT_EQ(InstalledBytes("FIRST.TXT"), "first");
        EXPECT_FALSE(IsInstalled("LAST.TXT"));
        EXPECT_EQ(InstalledBytes(installedName), installedBytes);
        EXPECT_EQ(folder.WriteTime("C:\\GAME\\" + installedName), Ticks(1997, 1, 1));
        EXPECT_EQ(GetFileAttributesA(("C:\\GAME\\" + installedName).c_str()), FILE_ATTRIBUTE_READONLY);
        EXPECT_EQ(Files("C:\\GAME"), "FIRST.TXT " + installedName);
        EXPECT_EQ(Files("C:\\TEMP"), c.tempFiles);
        EXPECT_EQ(ScheduledDeletion(), c.nt ? "NT C:\\TEMP\\Brevant.bin;"
                                            : "C:\\WINDOWS\\WININIT.INI [rename] NUL=C:\\TEMP\\Brevant.bin;");
    }

    // The installed file, read-only, older than the new one; the platform;
    // the fault. The counts of the faults start with the first entry's copy
    // (its put in place is the first move into C:\GAME).
    void Prepare(const Case& c, const std::string& installedName)
    {
        const std::string installed = "C:\\GAME\\" + installedName;
        SetFileAttributesA(installed.c_str(), FILE_ATTRIBUTE_NORMAL);
        Installed(installedName, "installed", Ticks(1997, 1, 1));
        SetFileAttributesA(installed.c_str(), FILE_ATTRIBUTE_READONLY);
        standin::SetWindowsNT(c.nt);
        if (!c.fault.function.empty())
            standin::FailCall(c.fault);
        standin::Script({Reply(IDYES), Reply(IDOK), Reply(IDOK)});
    }
};

TEST_F(Failure, InAOnePartEntry)
{
    const Case cases[] = {
        {"expansion fails", true, {"LZCopy", 1, false, "", ERROR_READ_FAULT},
         u8"box 0x10 'A:\\MAIN.EX_' 파일을\\n 'C:\\GAME\\MAIN.EXE' 파일에 복사할 수 없습니다. = 1", ""},
        {"putting in place fails on NT", true, {"MoveFileExA", 2, false, "C:\\GAME\\", ERROR_ACCESS_DENIED},
         u8"box 0x10 'A:\\MAIN.EX_' 파일을\\n 'C:\\GAME\\MAIN.EXE' 파일에 복사할 수 없습니다. = 1", ""},
        {"moving in fails on the 95 family", false, {"MoveFileA", 3, false, "C:\\GAME\\", ERROR_ACCESS_DENIED},
         u8"box 0x10 'A:\\MAIN.EX_' 파일을\\n 'C:\\GAME\\MAIN.EXE' 파일에 복사할 수 없습니다. = 1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Medium3("2:MAIN.EX_>MAIN.EXE");
        PackedMedium("MAIN.EX_", "new main", Ticks(1998, 1, 1));
        Prepare(c, "MAIN.EXE");
        Run();
        Check(c, "MAIN.EXE", "installed");
    }
}

TEST_F(Failure, InTheMiddleOfASplitEntry)
{
    const Case cases[] = {
        {"reading part 2", true, {"ReadFile", 1, false, "C:\\TEMP\\MOVIE.AVI2", ERROR_READ_FAULT},
         u8"box 0x10 'C:\\TEMP\\MOVIE.AVI2' 파일을 읽을 수 없습니다. = 1", "MOVIE.AVI2 MOVIE.AVI3"},
        {"writing part 2", true, {"WriteFile", 2, false, "C:\\GAME\\", ERROR_WRITE_FAULT},
         u8"box 0x10 'C:\\GAME\\MOVIE.AVI' 파일을 써 넣을 수 없습니다. = 1", "MOVIE.AVI2 MOVIE.AVI3"},
        {"putting in place", true, {"MoveFileExA", 2, false, "C:\\GAME\\", ERROR_ACCESS_DENIED},
         u8"box 0x10 'C:\\GAME\\MOVIE.AVI' 파일을 써 넣을 수 없습니다. = 1", ""},
        {"moving in on the 95 family", false, {"MoveFileA", 3, false, "C:\\GAME\\", ERROR_ACCESS_DENIED},
         u8"box 0x10 'C:\\GAME\\MOVIE.AVI' 파일을 써 넣을 수 없습니다. = 1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Medium3("1+2+3:MOVIE.AVI>MOVIE.AVI");
        Medium("MOVIE.AVI1", "one ", Ticks(1998, 1, 1));
        Medium("MOVIE.AVI2", "two ", Ticks(1998, 1, 2));
        Medium("MOVIE.AVI3", "three", Ticks(1998, 1, 3));
        folder.MakeDirectory("C:\\TEMP");
        for (const char* part : {"MOVIE.AVI1", "MOVIE.AVI2", "MOVIE.AVI3"})
            std::remove(standin::HostPath(std::string("C:\\TEMP\\") + part).c_str());
        Prepare(c, "MOVIE.AVI");
        Run();
        Check(c, "MOVIE.AVI", "installed");
    }
}

TEST_F(Failure, BeforeTheJoinLeavesEveryPartGathered)
{
    // Part 3 is missing on its disk: the parts before it stay in the temp
    // directory, the installed file is not touched.
    const Case c{"part 3 missing", true, {"", 1, false, "", 0},
                 u8"box 0x10 'A:\\MOVIE.AVI3' 파일을\\n 'C:\\TEMP\\MOVIE.AVI3' 파일에 복사할 수 없습니다. = 1",
                 "MOVIE.AVI1 MOVIE.AVI2"};
    Medium3("1+2+3:MOVIE.AVI>MOVIE.AVI");
    Medium("MOVIE.AVI1", "one ");
    Medium("MOVIE.AVI2", "two ");
    Prepare(c, "MOVIE.AVI");
    Run();
    Check(c, "MOVIE.AVI", "installed");
}

TEST_F(Failure, ACopyCutShortIsTheCopysError)
{
    // The platform's copy takes a read that fails midway for the end of the
    // file and reports the cut copy as done: a plain file, and a plain part
    // of a split file, whose part 3 is then neither fetched nor joined.
    const struct {
        const char* entry;
        const char* cut; // the source whose copy is cut one byte short
        const char* box;
        const char* tempFiles;
    } entries[] = {
        {"2:MAIN.EXE", "A:\\MAIN.EXE",
         u8"box 0x10 'A:\\MAIN.EXE' 파일을\\n 'C:\\GAME\\MAIN.EXE' 파일에 복사할 수 없습니다. = 1", ""},
        {"1+2+3:MOVIE.AVI>MOVIE.AVI", "A:\\MOVIE.AVI2",
         u8"box 0x10 'A:\\MOVIE.AVI2' 파일을\\n 'C:\\TEMP\\MOVIE.AVI2' 파일에 복사할 수 없습니다. = 1", "MOVIE.AVI1"},
    };
    for (const bool nt : {true, false}) {
        for (const auto& e : entries) {
            SCOPED_TRACE(std::string(e.entry) + (nt ? " on NT" : " on the 95 family"));
            const Case c{e.entry, nt, {}, e.box, e.tempFiles};
            for (const char* directory : {"C:\\GAME", "C:\\TEMP"})
                std::filesystem::remove_all(standin::HostPath(directory));
            Fresh();
            folder.MakeDirectory("C:\\TEMP");
            Medium3(e.entry);
            Medium("MAIN.EXE", "new main", Ticks(1998, 1, 1));
            Medium("MOVIE.AVI1", "one ", Ticks(1998, 1, 1));
            Medium("MOVIE.AVI2", "two ", Ticks(1998, 1, 1));
            Medium("MOVIE.AVI3", "three", Ticks(1998, 1, 1));
            const std::string installed = e.entry[1] == ':' ? "MAIN.EXE" : "MOVIE.AVI";
            Prepare(c, installed);
            standin::CutCopies(e.cut, folder.Read(e.cut).size() - 1);
            Run();
            Check(c, installed, "installed");
        }
    }
}

TEST_F(Failure, AnInstallNameThatIsAFolderIsRefusedOnBothFamilies)
{
    // The user keeps a folder SAVE.DAT (with files in it) where an entry's
    // file would go: the copy error before anything is moved, the folder
    // and its files untouched.
    const struct {
        const char* entry;
        const char* box;
        const char* tempFiles;
    } entries[] = {
        {"2:SAVE.DAT", u8"box 0x10 'A:\\SAVE.DAT' 파일을\\n 'C:\\GAME\\SAVE.DAT' 파일에 복사할 수 없습니다. = 1", ""},
        {"2:SAVE.DA_>SAVE.DAT", u8"box 0x10 'A:\\SAVE.DA_' 파일을\\n 'C:\\GAME\\SAVE.DAT' 파일에 복사할 수 없습니다. = 1", ""},
        {"1+2:SAVE.DAT>SAVE.DAT", u8"box 0x10 'C:\\GAME\\SAVE.DAT' 파일을 작성할 수 없습니다. = 1", "SAVE.DAT1 SAVE.DAT2"},
    };
    for (const bool nt : {true, false}) {
        for (const auto& e : entries) {
            SCOPED_TRACE(std::string(e.entry) + (nt ? " on NT" : " on the 95 family"));
            for (const char* directory : {"C:\\GAME", "C:\\TEMP"})
                std::filesystem::remove_all(standin::HostPath(directory));
            Fresh();
            Medium3(e.entry);
            Medium("SAVE.DAT", "new save");
            PackedMedium("SAVE.DA_", "new save");
            Medium("SAVE.DAT1", "new ");
            Medium("SAVE.DAT2", "save");
            Installed("SAVE.DAT\\SLOT1.SAV", "the user's first game", Ticks(1997, 1, 1));
            Installed("SAVE.DAT\\SLOT2.SAV", "the user's second game", Ticks(1997, 1, 2));
            standin::SetWindowsNT(nt);
            standin::Script({Reply(IDYES), Reply(IDOK), Reply(IDOK)});
            Run();
            EXPECT_EQ(Shown(), (Start() + AskedYes() + Lines{"bar range 0-3", "bar step 1", "bar 1", e.box} + RestartEnd()));
            EXPECT_EQ(Files("C:\\GAME"), "FIRST.TXT SAVE.DAT SAVE.DAT/SLOT1.SAV SAVE.DAT/SLOT2.SAV");
            EXPECT_EQ(InstalledBytes("SAVE.DAT\\SLOT1.SAV"), "the user's first game");
            EXPECT_EQ(InstalledBytes("SAVE.DAT\\SLOT2.SAV"), "the user's second game");
            EXPECT_EQ(folder.WriteTime("C:\\GAME\\SAVE.DAT\\SLOT2.SAV"), Ticks(1997, 1, 2));
            EXPECT_EQ(Files("C:\\TEMP"), e.tempFiles);
        }
    }
}

} // namespace
