// The launcher copies A:\Brevant.bin into the temp directory and starts the
// copy with the command line "<temp copy>" <engine on the medium>; every
// failure is one error box without owner, and the exit code is always 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "launcher/Launcher.h"
#include "standin/control.h"
#include "standin/copy_control.h"
#include "standin/system_control.h"
#include "standin/ui_control.h"
#include "standin/ui_modeless_control.h"
#include "tests/support/TestFolder.h"

namespace {

const char Caption[] = "ZEMA 업데이트";
const std::string EngineBytes = std::string("MZ engine \0\x01\x02", 13);
const char NameTooLong[] = "파일 이름이나 확장명이 너무 깁니다.\r\n";
const char ReadFault[] = "지정된 장치에서 읽을 수 없습니다.\r\n";
const char DiskFull[] = "디스크 공간이 부족합니다.\r\n";

class Launcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Drive('A');
        folder.Write("A:\\Brevant.bin", EngineBytes);
        folder.MakeDirectory("C:\\TEMP");
        standin::SetModuleFileName("A:\\Corvell.exe");
        standin::SetTempPath("C:\\TEMP\\");
        standin::SetSystemText(ERROR_FILENAME_EXCED_RANGE, NameTooLong);
    }

    // Runs the launcher, answering every box with OK.
    int Run(char* arguments = nullptr)
    {
        standin::Script({standin::Reply(IDOK), standin::Reply(IDOK)});
        char none[] = "";
        return WinMain(module, nullptr, arguments ? arguments : none, SW_SHOWNORMAL);
    }

    static std::vector<standin::UiEvent> Boxes()
    {
        std::vector<standin::UiEvent> boxes;
        for (const auto& event : standin::UiJournal())
            if (event.kind == standin::UiEvent::Box)
                boxes.push_back(event);
        return boxes;
    }

    // The one command line started, or "" when none was.
    static std::string Started()
    {
        const auto& started = standin::StartedPrograms();
        EXPECT_LE(started.size(), 1u);
        if (started.empty())
            return std::string();
        EXPECT_EQ(started[0].show, 1u); // SW_SHOWNORMAL
        return started[0].commandLine;
    }

    TestFolder folder;
    HINSTANCE module = standin::NewModule();
};

TEST_F(Launcher, CopiesTheEngineAndStartsTheCopyWithTheMediumPath)
{
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(folder.Read("C:\\TEMP\\Brevant.bin"), EngineBytes);
    EXPECT_EQ(Started(), "\"C:\\TEMP\\Brevant.bin\" A:\\Brevant.bin");
    EXPECT_TRUE(Boxes().empty());

    // The preparing dialog: template 101, no owner, painted once, gone
    // before the engine starts.
    const auto& dialogs = standin::ModelessDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].templateId, 101u);
    EXPECT_EQ(dialogs[0].owner, nullptr);
    EXPECT_TRUE(dialogs[0].destroyed);
    EXPECT_EQ(standin::CallCount("UpdateWindow"), 1);
}

TEST_F(Launcher, CommandLines)
{
    struct Case {
        const char* module;
        const char* temp;
        const char* commandLine;
    } cases[] = {
        // No second backslash after the temp directory.
        {"A:\\Corvell.exe", "C:\\WINDOWS\\TEMP\\", "\"C:\\WINDOWS\\TEMP\\Brevant.bin\" A:\\Brevant.bin"},
        // Blanks: the temp path is quoted, the medium path taken whole.
        {"D:\\UPDATE DISK\\Corvell.exe", "C:\\Temp Files\\",
         "\"C:\\Temp Files\\Brevant.bin\" D:\\UPDATE DISK\\Brevant.bin"},
        {"D:\\업데이트\\setup.exe", "C:\\임시\\", "\"C:\\임시\\Brevant.bin\" D:\\업데이트\\Brevant.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        TestFolder fresh;
        fresh.Drive('A');
        fresh.Drive('D');
        std::string directory = c.module;
        directory.resize(directory.rfind('\\'));
        fresh.Write(directory + "\\Brevant.bin", EngineBytes);
        fresh.MakeDirectory(std::string(c.temp).substr(0, std::string(c.temp).size() - 1));
        standin::SetModuleFileName(c.module);
        standin::SetTempPath(c.temp);
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(Started(), c.commandLine);
        EXPECT_EQ(fresh.Read(std::string(c.temp) + "Brevant.bin"), EngineBytes);
        EXPECT_TRUE(Boxes().empty());
    }
}

TEST_F(Launcher, ArgumentsChangeNothingAndAnEarlierCopyIsOverwritten)
{
    folder.Write("C:\\TEMP\\Brevant.bin", "left by an earlier run, and longer than the engine");
    char arguments[] = "/quiet B:\\Other.bin";
    EXPECT_EQ(Run(arguments), 0);
    EXPECT_EQ(folder.Read("C:\\TEMP\\Brevant.bin"), EngineBytes);
    EXPECT_EQ(Started(), "\"C:\\TEMP\\Brevant.bin\" A:\\Brevant.bin");
}

TEST_F(Launcher, CopyFromAReadOnlyMediumIsNotReadOnly)
{
    // From a CD the engine file is read-only, and a copy keeps that: the
    // restart could not delete it, nor the next run copy over it. A copy left
    // read-only by an earlier run is copied over all the same.
    ASSERT_TRUE(SetFileAttributesA("A:\\Brevant.bin", FILE_ATTRIBUTE_READONLY));
    for (bool leftReadOnly : {false, true}) {
        SCOPED_TRACE(leftReadOnly ? "over a read-only copy" : "the first run");
        if (leftReadOnly) {
            folder.Write("C:\\TEMP\\Brevant.bin", "left by an earlier run");
            ASSERT_TRUE(SetFileAttributesA("C:\\TEMP\\Brevant.bin", FILE_ATTRIBUTE_READONLY));
        }
        EXPECT_EQ(Run(), 0);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(folder.Read("C:\\TEMP\\Brevant.bin"), EngineBytes);
        EXPECT_EQ(GetFileAttributesA("C:\\TEMP\\Brevant.bin") & FILE_ATTRIBUTE_READONLY, 0u);
    }
    EXPECT_EQ(standin::StartedPrograms().size(), 2u);
}

// Every failure: one box without owner under the caption "ZEMA 업데이트" with
// the error icon, the step's message and, but for the start, the system's
// text for the error; then the launcher ends with 0.
TEST_F(Launcher, Failures)
{
    const std::string longDirectory = "A:\\" + std::string(250, 'd'); // 253 characters
    struct Case {
        const char* name;
        std::function<void(TestFolder&)> arrange;
        std::string box;
        enum { NoDialog, DialogOpen, DialogDestroyed } dialog;
        bool copied;
        bool started;
    } cases[] = {
        {"module name fails",
         [](TestFolder&) { standin::FailCall({"GetModuleFileNameA", 1, false, "", ERROR_ACCESS_DENIED}); },
         "모듈명을 취득할 수 없습니다.\n액세스가 거부되었습니다.\r\n", Case::NoDialog, false, false},
        {"module name cut to fit",
         [](TestFolder&) { standin::SetModuleFileName("A:\\" + std::string(260, 'm') + "\\Corvell.exe"); },
         std::string("모듈명을 취득할 수 없습니다.\n") + NameTooLong, Case::NoDialog, false, false},
        {"temp path fails",
         [](TestFolder&) { standin::FailCall({"GetTempPathA", 1, false, "", ERROR_PATH_NOT_FOUND}); },
         "템포러리 디렉토리를 취득할 수 없습니다.\n지정된 경로를 찾을 수 없습니다.\r\n", Case::NoDialog, false, false},
        {"temp path too long for its buffer",
         [](TestFolder&) { standin::SetTempPath("C:\\" + std::string(260, 't') + "\\"); },
         std::string("템포러리 디렉토리를 취득할 수 없습니다.\n") + NameTooLong, Case::NoDialog, false, false},
        {"dialog fails, and the system has no text for its error",
         [](TestFolder&) { standin::FailCall({"CreateDialogParamA", 1, false, "", 1813}); },
         "다이얼 로그를 표시할 수 없습니다.\nError #1813\n", Case::NoDialog, false, false},
        {"no engine beside the launcher",
         [](TestFolder&) { std::remove(standin::HostPath("A:\\Brevant.bin").c_str()); },
         "ZEMA 업데이트 본체를 복사하는데 실패했습니다.\n지정된 파일을 찾을 수 없습니다.\r\n", Case::DialogOpen,
         false, false},
        {"the earlier copy is in use",
         [](TestFolder&) { standin::FailCall({"CopyFileA", 1, false, "", ERROR_SHARING_VIOLATION}); },
         "ZEMA 업데이트 본체를 복사하는데 실패했습니다.\n다른 프로세스가 파일을 사용 중이기 때문에 프로세스가 "
         "액세스 할 수 없습니다.\r\n",
         Case::DialogOpen, false, false},
        {"own directory and engine name too long",
         [longDirectory](TestFolder& f) {
             f.Write(longDirectory + "\\Brevant.bin", EngineBytes);
             standin::SetModuleFileName(longDirectory + "\\C.exe");
         },
         std::string("ZEMA 업데이트 본체를 복사하는데 실패했습니다.\n") + NameTooLong, Case::DialogOpen, false, false},
        {"temp directory and engine name too long",
         [](TestFolder& f) {
             const std::string temp = "C:\\" + std::string(250, 't');
             f.MakeDirectory(temp);
             standin::SetTempPath(temp + "\\");
         },
         std::string("ZEMA 업데이트 본체를 복사하는데 실패했습니다.\n") + NameTooLong, Case::DialogOpen, false, false},
        // The platform's copy takes a read that fails midway for the end of
        // the file and reports the cut copy as done: the failure of a read.
        {"the copy cut one byte short",
         [](TestFolder&) { standin::CutCopies("Brevant.bin", EngineBytes.size() - 1); },
         std::string("ZEMA 업데이트 본체를 복사하는데 실패했습니다.\n") + ReadFault, Case::DialogOpen, false, false},
        {"the temp directory full midway",
         [](TestFolder&) { standin::CutCopies("Brevant.bin", 5, ERROR_DISK_FULL); },
         std::string("ZEMA 업데이트 본체를 복사하는데 실패했습니다.\n") + DiskFull, Case::DialogOpen, false, false},
        {"the copy cannot be measured",
         [](TestFolder&) { standin::FailCall({"GetFileSize", 1, false, "", ERROR_ACCESS_DENIED}); },
         "ZEMA 업데이트 본체를 복사하는데 실패했습니다.\n액세스가 거부되었습니다.\r\n", Case::DialogOpen, false, false},
        {"the engine on the medium cannot be measured",
         [](TestFolder&) { standin::FailCall({"GetFileSize", 1, false, "A:\\", ERROR_READ_FAULT}); },
         std::string("ZEMA 업데이트 본체를 복사하는데 실패했습니다.\n") + ReadFault, Case::DialogOpen, false, false},
        {"start fails", [](TestFolder&) { standin::SetWinExecResult(2); },
         "ZEMA 업데이트 본체 기동시키는데 실패했습니다.", Case::DialogDestroyed, true, true},
        {"start answers 31", [](TestFolder&) { standin::SetWinExecResult(31); },
         "ZEMA 업데이트 본체 기동시키는데 실패했습니다.", Case::DialogDestroyed, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder fresh;
        fresh.Drive('A');
        fresh.Write("A:\\Brevant.bin", EngineBytes);
        fresh.MakeDirectory("C:\\TEMP");
        standin::SetModuleFileName("A:\\Corvell.exe");
        standin::SetSystemText(ERROR_FILENAME_EXCED_RANGE, NameTooLong);
        standin::SetSystemText(ERROR_READ_FAULT, ReadFault);
        standin::SetSystemText(ERROR_DISK_FULL, DiskFull);
        c.arrange(fresh);

        EXPECT_EQ(Run(), 0);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(standin::Utf8(boxes[0].text), standin::Utf8(c.box));
        EXPECT_EQ(boxes[0].caption, Caption);
        EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(boxes[0].owner, 0);

        const auto& dialogs = standin::ModelessDialogs();
        if (c.dialog == Case::NoDialog) {
            EXPECT_TRUE(dialogs.empty());
        } else {
            ASSERT_EQ(dialogs.size(), 1u);
            // On a failed copy the dialog stays on the screen under the box.
            EXPECT_EQ(dialogs[0].destroyed, c.dialog == Case::DialogDestroyed);
        }
        EXPECT_EQ(fresh.Exists("C:\\TEMP\\Brevant.bin"), c.copied);
        EXPECT_EQ(!standin::StartedPrograms().empty(), c.started);
    }
}

// What a failed copy leaves in the temp directory is deleted, and only that:
// a copy left there by an earlier run that the failed copy never wrote
// stays as it was (an engine may still run from it).
TEST_F(Launcher, AFailedCopyDeletesWhatItLeftAndNothingElse)
{
    const std::uint64_t engineTime = Ticks(1998, 1, 1);
    const std::string cut = EngineBytes.substr(0, EngineBytes.size() - 1);
    const struct Case {
        const char* name;
        std::string earlier; // the copy an earlier run left ("": none)
        std::uint64_t earlierTime;
        std::function<void()> arrange;
        DWORD hold; // access of a handle that holds the earlier copy open (0: none)
        bool kept;
    } cases[] = {
        {"cut short, nothing there before", "", 0, [cut] { standin::CutCopies("Brevant.bin", cut.size()); }, 0,
         false},
        {"cut short over an earlier copy", "left by an earlier run", Ticks(1997, 1, 1),
         [cut] { standin::CutCopies("Brevant.bin", cut.size()); }, 0, false},
        // Written over, the earlier copy is gone even where the cut copy
        // looks just like it.
        {"cut short over an earlier copy of the same size and time", cut, engineTime,
         [cut] { standin::CutCopies("Brevant.bin", cut.size()); }, 0, false},
        {"the temp directory full midway, nothing there before", "", 0,
         [] { standin::CutCopies("Brevant.bin", 5, ERROR_DISK_FULL); }, 0, false},
        // The failed copy leaves as many bytes as the earlier copy held: its
        // time tells them apart.
        {"the temp directory full midway over an earlier copy", EngineBytes.substr(0, 5), Ticks(1997, 1, 1),
         [] { standin::CutCopies("Brevant.bin", 5, ERROR_DISK_FULL); }, 0, false},
        {"failing before it writes", "left by an earlier run", Ticks(1997, 1, 1),
         [] { standin::FailCall({"CopyFileA", 1, false, "", ERROR_ACCESS_DENIED}); }, 0, true},
        // Taken for an earlier copy as it was when it could not be told.
        {"an earlier copy that could not be measured before the copy failed", "left by an earlier run",
         Ticks(1997, 1, 1),
         [] {
             standin::FailCall({"CreateFileA", 1, false, "C:\\TEMP\\Brevant.bin", ERROR_SHARING_VIOLATION});
             standin::FailCall({"CopyFileA", 1, false, "", ERROR_SHARING_VIOLATION});
         },
         0, true},
        {"an earlier copy held open, as an engine running from it holds it", "left by an earlier run",
         Ticks(1997, 1, 1), [] {}, GENERIC_READ, true},
        {"an earlier copy held so that it cannot be measured", "left by an earlier run", Ticks(1997, 1, 1), [] {},
         GENERIC_READ | GENERIC_WRITE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder fresh;
        fresh.Drive('A');
        fresh.Write("A:\\Brevant.bin", EngineBytes);
        fresh.SetWriteTime("A:\\Brevant.bin", engineTime);
        fresh.MakeDirectory("C:\\TEMP");
        standin::SetModuleFileName("A:\\Corvell.exe");
        if (!c.earlier.empty()) {
            fresh.Write("C:\\TEMP\\Brevant.bin", c.earlier);
            fresh.SetWriteTime("C:\\TEMP\\Brevant.bin", c.earlierTime);
        }
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.hold != 0)
            held = CreateFileA("C:\\TEMP\\Brevant.bin", c.hold, c.hold == GENERIC_READ ? FILE_SHARE_READ : 0,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        c.arrange();

        EXPECT_EQ(Run(), 0);
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.rfind("ZEMA 업데이트 본체를 복사하는데 실패했습니다.\n", 0), 0u);
        EXPECT_TRUE(standin::StartedPrograms().empty());
        EXPECT_EQ(fresh.Exists("C:\\TEMP\\Brevant.bin"), c.kept);
        if (c.kept) {
            EXPECT_EQ(fresh.Read("C:\\TEMP\\Brevant.bin"), c.earlier);
            EXPECT_EQ(fresh.WriteTime("C:\\TEMP\\Brevant.bin"), c.earlierTime);
        }
        EXPECT_EQ(fresh.Listing("C:\\TEMP"), c.kept ? "Brevant.bin" : "");
    }
}

TEST_F(Launcher, AnEmptyEngineFileIsCopiedWhole)
{
    // As long as its source: started, as a copy of any length is.
    folder.Write("A:\\Brevant.bin", "");
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(folder.Exists("C:\\TEMP\\Brevant.bin"));
    EXPECT_EQ(folder.Read("C:\\TEMP\\Brevant.bin"), "");
    EXPECT_EQ(Started(), "\"C:\\TEMP\\Brevant.bin\" A:\\Brevant.bin");
}

TEST_F(Launcher, StartAnswering32Succeeds)
{
    standin::SetWinExecResult(32);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Boxes().empty());
}

// A system text too long for the box is shortened at a character boundary
// of code page 949; the box text never exceeds its 512 characters.
TEST_F(Launcher, LongSystemTextIsBounded)
{
    std::string text;
    while (text.size() < 1000)
        text += "가";
    text = "x" + text; // the two-byte characters start at an odd offset
    standin::SetSystemText(ERROR_ACCESS_DENIED, text);
    standin::FailCall({"CopyFileA", 1, false, "", ERROR_ACCESS_DENIED});
    EXPECT_EQ(Run(), 0);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string expected = std::string("ZEMA 업데이트 본체를 복사하는데 실패했습니다.\n") + text;
    ASSERT_LE(boxes[0].text.size(), 511u);
    EXPECT_GE(boxes[0].text.size(), 510u);
    EXPECT_EQ(expected.compare(0, boxes[0].text.size(), boxes[0].text), 0);
    EXPECT_EQ(boxes[0].text.find("\\x"), std::string::npos);
}

TEST_F(Launcher, SystemErrorText)
{
    EXPECT_STREQ(SystemErrorText(ERROR_FILE_NOT_FOUND), "지정된 파일을 찾을 수 없습니다.\r\n");
    EXPECT_STREQ(SystemErrorText(4294967295u), "Error #4294967295\n");
    standin::FailCall({"FormatMessageA", 1, false, "", ERROR_GEN_FAILURE});
    EXPECT_STREQ(SystemErrorText(ERROR_FILE_NOT_FOUND), "Error #2\n");
}

} // namespace
