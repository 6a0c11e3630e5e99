// The engine schedules its own file for deletion at restart only when it
// runs from the temp directory (the launcher's copy): on NT by a delayed
// MoveFileExA, on the 95 family by a NUL= line in WININIT.INI.
#include <gtest/gtest.h>

#include <string>

#include "common/Platform.h"
#include "engine/io/RestartDelete.h"
#include "engine/shell/UpdateRun.h"
#include "standin/control.h"
#include "standin/system_control.h"
#include "standin/ui_control.h"
#include "tests/support/TestFolder.h"

namespace {

class SelfDelete : public ::testing::Test {
protected:
    void SetUp() override { standin::Reset(); }
    void TearDown() override { standin::Reset(); }

    // The path scheduled, in whichever way; empty when none.
    static std::string Scheduled()
    {
        std::string path;
        for (const auto& pending : standin::PendingRenames()) {
            EXPECT_TRUE(pending.newName.empty());
            path += pending.existing;
        }
        for (const auto& write : standin::ProfileLines()) {
            EXPECT_EQ(write.section, "rename");
            EXPECT_EQ(write.key, "NUL");
            EXPECT_EQ(write.fileName, "C:\\WINDOWS\\WININIT.INI");
            path += write.value;
        }
        return path;
    }
};

TEST_F(SelfDelete, OnlyTheCopyInTheTempDirectory)
{
    struct Case {
        const char* engine;
        const char* temp;
        bool scheduled;
    } cases[] = {
        {"C:\\TEMP\\Brevant.bin", "C:\\TEMP\\", true},
        {"c:\\temp\\BREVANT.BIN", "C:\\TEMP\\", true},        // letter case does not count
        {"C:\\TEMP\\Brevant.bin", "C:\\TEMP", true},          // nor the trailing backslash
        {"C:\\Brevant.bin", "C:\\", true},                    // a root as temp directory
        {"C:\\WINDOWS\\TEMP\\임시\\Brevant.bin", "C:\\WINDOWS\\TEMP\\임시\\", true},
        {"A:\\Brevant.bin", "C:\\TEMP\\", false},             // started from the medium
        {"C:\\TEMP\\SUB\\Brevant.bin", "C:\\TEMP\\", false},  // below the temp directory
        {"C:\\TEMPX\\Brevant.bin", "C:\\TEMP\\", false},
        {"C:\\TEMP\\Brevant.bin", "C:\\TEMP\\X\\", false},
    };
    for (bool nt : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.engine) + " in " + c.temp + (nt ? " on NT" : " on 95"));
            standin::Reset();
            standin::SetWindowsNT(nt);
            standin::SetModuleFileName(c.engine);
            standin::SetTempPath(c.temp);
            ScheduleSelfDelete();
            EXPECT_EQ(Scheduled(), c.scheduled ? c.engine : "");
            // NT never touches WININIT.INI; the 95 family has no delayed move.
            EXPECT_EQ(standin::PendingRenames().size(), c.scheduled && nt ? 1u : 0u);
            EXPECT_EQ(standin::ProfileLines().size(), c.scheduled && !nt ? 1u : 0u);
            EXPECT_TRUE(standin::UiJournal().empty());
        }
    }
}

TEST_F(SelfDelete, TheTempDirectoryInItsShortFormOrTheEngineInIts)
{
    // The folders are there, as the system's short forms need: the temp
    // folder under C:\Documents and Settings, which shortens to DOCUME~2
    // because a folder C:\DOCUME~1 of that very name is there too.
    const std::string longTemp = "C:\\Documents and Settings\\User Name\\Local Settings\\Temp";
    const std::string shortTemp = "C:\\DOCUME~2\\USERNA~1\\LOCALS~1\\TEMP";
    const std::string lookalike = "C:\\DOCUME~1\\USERNA~1\\LOCALS~1\\TEMP";
    const struct Case {
        const char* what;
        std::string engine, temp;
        bool scheduled;
        bool failing = false; // GetShortPathNameA fails
    } cases[] = {
        {"TEMP short, the engine long", longTemp + "\\Brevant.bin", shortTemp + "\\", true},
        {"TEMP short without its backslash, in other letter case", longTemp + "\\Brevant.bin",
         "c:\\docume~2\\userna~1\\locals~1\\temp", true},
        {"TEMP long, the engine short", shortTemp + "\\BREVANT.BIN", longTemp + "\\", true},
        {"both short", shortTemp + "\\BREVANT.BIN", shortTemp + "\\", true},
        {"TEMP the look-alike folder, the engine long", longTemp + "\\Brevant.bin", lookalike + "\\", false},
        {"TEMP long, the engine in the look-alike", lookalike + "\\Brevant.bin", longTemp + "\\", false},
        {"TEMP short, the engine one folder below it", longTemp + "\\SUB\\Brevant.bin", shortTemp + "\\", false},
        {"TEMP short, the engine one folder above it", "C:\\Documents and Settings\\User Name\\Local Settings\\Brevant.bin",
         shortTemp + "\\", false},
        {"TEMP short, no short forms to be had", longTemp + "\\Brevant.bin", shortTemp + "\\", false, true},
    };
    for (const bool nt : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (nt ? " on NT" : " on 95"));
            TestFolder folder;
            folder.MakeDirectory("C:\\DOCUME~1\\USERNA~1\\LOCALS~1\\TEMP");
            folder.Write(longTemp + "\\Brevant.bin", "the engine's copy");
            folder.Write(longTemp + "\\SUB\\Brevant.bin", "another copy");
            folder.Write("C:\\Documents and Settings\\User Name\\Local Settings\\Brevant.bin", "another copy");
            folder.Write(lookalike + "\\Brevant.bin", "another copy");
            standin::SetWindowsNT(nt);
            standin::SetModuleFileName(c.engine);
            standin::SetTempPath(c.temp);
            if (c.failing)
                standin::FailCall({"GetShortPathNameA", 1, true, ""});
            ScheduleSelfDelete();
            // The file named as the system gave it to the engine (the 95
            // family's line names it by its short path in any case).
            const std::string wanted = !c.scheduled ? "" : nt ? c.engine : shortTemp + "\\BREVANT.BIN";
            EXPECT_EQ(Scheduled(), wanted);
            EXPECT_TRUE(standin::UiJournal().empty());
        }
    }
}

TEST_F(SelfDelete, WininitInTheWindowsDirectory)
{
    standin::SetWindowsNT(false);
    standin::SetWindowsDirectory("D:\\WIN95\\");
    ScheduleSelfDelete();
    ASSERT_EQ(standin::ProfileLines().size(), 1u);
    EXPECT_EQ(standin::ProfileLines()[0].fileName, "D:\\WIN95\\WININIT.INI");
    EXPECT_EQ(standin::ProfileLines()[0].value, "C:\\TEMP\\Brevant.bin");
}

TEST_F(SelfDelete, AFailedVersionQueryCountsAsThe95Family)
{
    standin::FailCall({"GetVersionExA", 1, true, ""});
    ScheduleSelfDelete();
    EXPECT_TRUE(standin::PendingRenames().empty());
    EXPECT_EQ(standin::ProfileLines().size(), 1u);
}

TEST_F(SelfDelete, FailuresScheduleNothingAndReportNothing)
{
    struct Case {
        bool nt;
        const char* function;
    } cases[] = {
        {true, "GetModuleFileNameA"},  {true, "GetTempPathA"},         {true, "MoveFileExA"},
        {false, "GetModuleFileNameA"}, {false, "GetTempPathA"},        {false, "GetWindowsDirectoryA"},
        {false, "WritePrivateProfileStringA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        standin::Reset();
        standin::SetWindowsNT(c.nt);
        standin::FailCall({c.function, 1, true, ""});
        ScheduleSelfDelete();
        EXPECT_TRUE(standin::PendingRenames().empty());
        EXPECT_TRUE(standin::ProfileLines().empty());
        EXPECT_TRUE(standin::UiJournal().empty());
    }
}

TEST_F(SelfDelete, NoPathIsCut)
{
    // A Windows directory too long for "\WININIT.INI" writes nowhere rather
    // than into a cut path; a module name that does not fit is not acted on.
    standin::SetWindowsNT(false);
    const std::string longDirectory = "C:\\" + std::string(246, 'w');
    standin::SetWindowsDirectory(longDirectory);
    ScheduleSelfDelete();
    EXPECT_TRUE(standin::ProfileLines().empty());

    standin::SetWindowsDirectory("C:\\" + std::string(244, 'w')); // 247 + 12 = 259: fits
    ScheduleSelfDelete();
    ASSERT_EQ(standin::ProfileLines().size(), 1u);
    EXPECT_EQ(standin::ProfileLines()[0].fileName.size(), 259u);

    standin::Reset();
    const std::string longTemp = "C:\\" + std::string(250, 't') + "\\";
    standin::SetTempPath(longTemp);
    standin::SetModuleFileName(longTemp + "Brevant.bin");
    ScheduleSelfDelete();
    EXPECT_TRUE(standin::PendingRenames().empty());
}

// Lines of [rename] in C:\WINDOWS\WININIT.INI, "key=value" each, blank-separated.
std::string RenameLines()
{
    std::string lines;
    for (const auto& line : standin::ProfileLines()) {
        EXPECT_EQ(line.fileName, "C:\\WINDOWS\\WININIT.INI");
        EXPECT_EQ(line.section, "rename");
        lines += (lines.empty() ? "" : " ") + line.key + "=" + line.value;
    }
    return lines;
}

TEST_F(SelfDelete, OnThe95FamilyEachDeletionIsALineOfItsOwn)
{
    // Every deletion is a line of the key NUL; writing a key sets its first
    // line only, so a second deletion must not take the first one's place.
    standin::SetWindowsNT(false);
    WritePrivateProfileStringA("rename", "C:\\OTHER\\NEW.DLL", "C:\\OTHER\\NEW.TMP", "C:\\WINDOWS\\WININIT.INI");
    DeleteAtRestart("C:\\GAME\\ZUO1.TMP");
    DeleteAtRestart("C:\\GAME\\ZUO2.TMP");
    DeleteAtRestart("C:\\game\\zuo2.tmp"); // already there
    ScheduleSelfDelete();
    EXPECT_EQ(RenameLines(), "C:\\OTHER\\NEW.DLL=C:\\OTHER\\NEW.TMP NUL=C:\\GAME\\ZUO1.TMP "
                             "NUL=C:\\GAME\\ZUO2.TMP NUL=C:\\TEMP\\Brevant.bin");
}

TEST_F(SelfDelete, ASectionTooLongToReadWholeIsLeftAsItIs)
{
    // Written back cut, it would lose the deletions at its end.
    standin::SetWindowsNT(false);
    for (int i = 0; i < 1200; ++i)
        WritePrivateProfileStringA("rename", ("C:\\OLD\\F" + std::to_string(i) + ".DLL").c_str(),
                                   "C:\\OLD\\NEWFILE.TMP", "C:\\WINDOWS\\WININIT.INI");
    const std::string before = RenameLines();
    ASSERT_GT(before.size(), 32767u);
    DeleteAtRestart("C:\\GAME\\ZUO1.TMP");
    EXPECT_EQ(RenameLines(), before);
}

TEST_F(SelfDelete, OnThe95FamilyTheLineNamesTheShortPath)
{
    // The 95 family acts on WININIT.INI before it has long file names: the
    // line holds the file's short path where the system gives one that fits.
    const std::string korean = standin::Cp949(u8"C:\\Program Files (x86)\\한국소프트 엔터테인먼트\\zuo2.TMP");
    // Folders "a b" shorten to "AB~1", a byte longer: 62 of them make a path
    // of 258 bytes whose short path (320 bytes) would not fit.
    std::string deep = "C:";
    for (int i = 0; i < 62; ++i)
        deep += "\\a b";
    deep += "\\zuo.TMP";
    ASSERT_EQ(deep.size(), 258u);
    const struct Case {
        const char* what;
        std::string path;
        std::string line;     // the path on the line NUL=
        bool failing = false; // GetShortPathNameA fails
    } cases[] = {
        {"already short (the system gives it in upper case)", "C:\\TEMP\\Brevant.bin", "C:\\TEMP\\Brevant.bin"},
        {"a long folder", "C:\\TEMP FOLDER LONG\\Brevant.bin", "C:\\TEMPFO~1\\BREVANT.BIN"},
        {"a long file name", "C:\\GAME\\zuo1 moved aside.TMP", "C:\\GAME\\ZUO1MO~1.TMP"},
        {"Korean names", korean, standin::Cp949(u8"C:\\PROGRA~1\\한국소~1\\ZUO2.TMP")},
        {"the system gives none", "C:\\TEMP FOLDER LONG\\Brevant.bin", "C:\\TEMP FOLDER LONG\\Brevant.bin", true},
        {"the file is not there", "C:\\TEMP FOLDER LONG\\gone.bin", "C:\\TEMP FOLDER LONG\\gone.bin"},
        {"the short path would not fit", deep, deep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        standin::SetWindowsNT(false);
        if (c.path.find("gone") == std::string::npos)
            folder.Write(c.path, "");
        if (c.failing)
            standin::FailCall({"GetShortPathNameA", 1, true, ""});
        DeleteAtRestart(c.path.c_str());
        EXPECT_EQ(standin::Utf8("NUL=" + c.line), standin::Utf8(RenameLines()));
        // A second line goes through the whole section, named the same way.
        DeleteAtRestart("C:\\TEMP FOLDER LONG\\second.bin");
        EXPECT_EQ(standin::Utf8("NUL=" + c.line + " NUL=C:\\TEMP FOLDER LONG\\second.bin"),
                  standin::Utf8(RenameLines()));
    }

    // NT deletes by the name as it is, and asks for no short name.
    TestFolder folder;
    folder.Write("C:\\TEMP FOLDER LONG\\Brevant.bin", "");
    DeleteAtRestart("C:\\TEMP FOLDER LONG\\Brevant.bin");
    ASSERT_EQ(standin::PendingRenames().size(), 1u);
    EXPECT_EQ(standin::PendingRenames()[0].existing, "C:\\TEMP FOLDER LONG\\Brevant.bin");
    EXPECT_EQ(standin::CallCount("GetShortPathNameA"), 0);
}

TEST_F(SelfDelete, TheLineIsAddedOnceByEitherName)
{
    // A deletion already there under its short path is not written again
    // when the same file comes by its long one.
    TestFolder folder;
    standin::SetWindowsNT(false);
    folder.Write("C:\\TEMP FOLDER LONG\\Brevant.bin", "");
    DeleteAtRestart("C:\\OTHER.TMP");
    DeleteAtRestart("C:\\TEMP FOLDER LONG\\Brevant.bin");
    DeleteAtRestart("c:\\temp folder long\\brevant.bin");
    EXPECT_EQ(RenameLines(), "NUL=C:\\OTHER.TMP NUL=C:\\TEMPFO~1\\BREVANT.BIN");
}

} // namespace
