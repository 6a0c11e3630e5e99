// Whole runs in long folders, as end users have them: the install folder of
// a Korean title, a one-folder medium unpacked into a long download folder,
// a long temp folder. Packed files, a packed file split over two disks and
// the replace questions work there as in short ones, on both families, and
// the 95 family's WININIT.INI line names the engine's copy by its short path.
#include "tests/scenario/Scenario.h"

#include "common/Platform.h"
#include "standin/control.h"
#include "standin/registry_control.h"
#include "standin/system_control.h"
#include "tests/support/PathOfLength.h"
#include "tests/support/SzddLiteral.h"

namespace {

using standin::Click;
using standin::Cp949;
using standin::Reply;
using standin::Utf8;

class LongPath : public Scenario {};

TEST_F(LongPath, PackedSplitAndAskedInLongFolders)
{
    const std::string install = Cp949(u8"C:\\Program Files (x86)\\한국소프트 엔터테인먼트\\"
                                      u8"샘플 타이틀 2 잃어버린 왕국의 전설 한국어판 디럭스 에디션 (확장팩 포함)");
    ASSERT_EQ(install.size(), 118u);
    const std::string medium = PathOfLength(125, "A:\\Downloads", "Sample Title 2 update");
    const std::string temp = Cp949(u8"C:\\Documents and Settings\\사용자 이름이 긴 계정\\Local Application Settings\\"
                                   u8"Temporary Internet Files and Other Things\\Temp\\");
    ASSERT_GE(temp.size() + std::string("DATA.PA1").size(), 128u);
    const std::string engine = temp + "Brevant.bin";
    const std::string shortEngine = Cp949(u8"C:\\DOCUME~1\\사용자~1\\LOCALA~1\\TEMPOR~1\\TEMP\\BREVANT.BIN");
    const std::string main(300, 'm');

    for (bool nt : {true, false}) {
        SCOPED_TRACE(nt ? "Windows NT" : "the 95 family");
        Fresh();
        standin::SetWindowsNT(nt);
        standin::SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fantasy",
                           "UninstallString", "C:\\WINDOWS\\UNINST.EXE -f*" + install + "\\DeIsL1.isu");
        standin::SetTempPath(temp);
        standin::SetModuleFileName(engine);
        folder.Write(engine, "the engine's copy");
        std::string info;
        for (const char* line :
             {"APPNAME=Fantasy", "REGISTRY=Fantasy", "1:MAIN.EX_>MAIN.EXE", "1+2:DATA.PA_>DATA.PAK"})
            info += std::string(line) + "\r\n";
        folder.Write(medium + "\\Corvell.fix", info);
        folder.Write(medium + "\\disk1.fix", "");
        folder.Write(medium + "\\disk2.fix", "");
        folder.Write(medium + "\\MAIN.EX_", PackLiteral(main));
        folder.Write(medium + "\\DATA.PA1_", PackLiteral("first half, "));
        folder.Write(medium + "\\DATA.PA2_", PackLiteral("second half"));
        folder.SetWriteTime(medium + "\\MAIN.EX_", Ticks(1998, 3, 2, 12));
        folder.SetWriteTime(medium + "\\DATA.PA1_", Ticks(1998, 3, 3, 12));
        // Both installed files are newer: each replacement is asked first.
        folder.Write(install + "\\MAIN.EXE", "main v1");
        folder.Write(install + "\\DATA.PAK", "data v1");
        folder.SetWriteTime(install + "\\MAIN.EXE", Ticks(1999, 1, 1));
        folder.SetWriteTime(install + "\\DATA.PAK", Ticks(1999, 1, 1));
        standin::Script({Reply(IDYES), Click(103, IDYES), Click(104, IDYES), Reply(IDOK), Reply(IDOK)});

        Run("\"" + engine + "\" " + medium + "\\Brevant.bin");

        EXPECT_EQ(Boxes(), (Lines{u8"box 0x34 「Fantasy」를 업데이트 하시겠습니까？ = 6",
                                  u8"box 0x40 「Fantasy」의 업데이트를 완료했습니다. = 1", RestartEnd()[0]}));
        // The sizes shown are the expanded ones, of files in the long folders.
        EXPECT_EQ(AnsweredText(103, 1004), u8"사이즈: 300바이트, 변경된 날짜 1998/3/2 21:00:00");
        EXPECT_EQ(AnsweredText(103, 1005), u8"사이즈: 7바이트, 변경된 날짜 1999/1/1 09:00:00");
        EXPECT_EQ(AnsweredText(104, 1005), u8"사이즈: 7바이트, 변경된 날짜 1999/1/1 09:00:00");
        EXPECT_EQ(folder.Read(install + "\\MAIN.EXE"), main);
        EXPECT_EQ(folder.Read(install + "\\DATA.PAK"), "first half, second half");
        EXPECT_EQ(folder.WriteTime(install + "\\DATA.PAK"), Ticks(1998, 3, 3, 12));
        EXPECT_EQ(Files(install), "DATA.PAK MAIN.EXE");
        EXPECT_EQ(Files(temp.substr(0, temp.size() - 1)), "Brevant.bin");
        EXPECT_EQ(Utf8(ScheduledDeletion()),
                  Utf8(nt ? "NT " + engine + ";" : "C:\\WINDOWS\\WININIT.INI [rename] NUL=" + shortEngine + ";"));
    }
}

} // namespace
