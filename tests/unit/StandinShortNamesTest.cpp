// The stand-in's short (8.3) paths: its own rule, the platform's return
// convention, and its failures.
#include <gtest/gtest.h>

#include <string>

#include "common/Platform.h"
#include "standin/ui_control.h"
#include "tests/support/Faults.h"
#include "tests/support/TestFolder.h"

namespace {

// The short path of an existing path, or "(0: error)" when there is none.
std::string ShortPath(const std::string& path)
{
    char buffer[MAX_PATH];
    const DWORD length = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
    if (length == 0)
        return "(0: " + std::to_string(GetLastError()) + ")";
    EXPECT_LT(length, sizeof buffer);
    EXPECT_EQ(length, std::string(buffer).size());
    return buffer;
}

TEST(StandinShortNames, EachComponentByTheRule)
{
    TestFolder folder;
    const std::string korean = standin::Cp949(u8"C:\\한국소프트 엔터테인먼트\\샘플 타이틀 2 잃어버린 왕국\\데이터.dat");
    const std::string cut = standin::Cp949(u8"C:\\GAME\\A한국어판.txt");
    for (const std::string& file :
         {std::string("C:\\TEMP\\Brevant.bin"), std::string("C:\\Program Files\\Game\\MAIN.EXE"),
          std::string("C:\\Program Files (x86)\\x.txt"), std::string("C:\\TEMP FOLDER LONG\\Brevant.bin"),
          std::string("C:\\GAME\\readme first.text"), std::string("C:\\GAME\\a.b.c"), std::string("C:\\GAME\\a+b.txt"),
          std::string("C:\\GAME\\LONGNA~1.TXT"), std::string("C:\\GAME\\long name.txt"), korean, cut})
        folder.Write(file, "");
    const struct Case {
        std::string path, shortPath;
    } cases[] = {
        {"C:\\TEMP\\Brevant.bin", "C:\\TEMP\\BREVANT.BIN"}, // short already: upper case
        {"c:\\temp\\brevant.bin", "c:\\TEMP\\BREVANT.BIN"}, // the drive stays as given
        {"C:\\TEMP\\", "C:\\TEMP\\"},
        {"C:\\Program Files\\Game\\MAIN.EXE", "C:\\PROGRA~1\\GAME\\MAIN.EXE"},
        {"C:\\Program Files (x86)\\x.txt", "C:\\PROGRA~2\\X.TXT"}, // counted in the order of the names' bytes
        {"C:\\TEMP FOLDER LONG\\Brevant.bin", "C:\\TEMPFO~1\\BREVANT.BIN"},
        {"C:\\GAME\\readme first.text", "C:\\GAME\\README~1.TEX"},
        {"C:\\GAME\\a.b.c", "C:\\GAME\\AB~1.C"},      // only the last dot counts
        {"C:\\GAME\\a+b.txt", "C:\\GAME\\A_B~1.TXT"},
        {"C:\\GAME\\long name.txt", "C:\\GAME\\LONGNA~2.TXT"}, // ~1 is a file's own name
        {korean, standin::Cp949(u8"C:\\한국소~1\\샘플타~1\\데이터.DAT")},
        {cut, standin::Cp949(u8"C:\\GAME\\A한국~1.TXT")}, // a character is not cut in two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(standin::Utf8(c.path));
        EXPECT_EQ(standin::Utf8(c.shortPath), standin::Utf8(ShortPath(c.path)));
    }
}

TEST(StandinShortNames, TheTenthNameHasATwoDigitNumber)
{
    TestFolder folder;
    for (int i = 0; i < 10; ++i)
        folder.Write("C:\\GAME\\long name " + std::to_string(i) + ".txt", "");
    EXPECT_EQ("C:\\GAME\\LONGNA~1.TXT", ShortPath("C:\\GAME\\long name 0.txt"));
    EXPECT_EQ("C:\\GAME\\LONGNA~9.TXT", ShortPath("C:\\GAME\\long name 8.txt"));
    EXPECT_EQ("C:\\GAME\\LONGN~10.TXT", ShortPath("C:\\GAME\\long name 9.txt"));
}

TEST(StandinShortNames, AShortPathNamesItsFile)
{
    // Every call takes a short path for the long one, as the platform's do;
    // a name of the short form that no file has is a name like any other.
    TestFolder folder;
    const std::string korean = standin::Cp949(u8"C:\\한국소프트 엔터테인먼트\\데이터 파일.dat");
    folder.Write("C:\\Program Files\\Game\\MAIN.EXE", "main");
    // The file of the short name first: written after the long one, that
    // name would name the long one's file.
    folder.Write("C:\\GAME\\LONGNA~1.TXT", "its own name");
    folder.Write("C:\\GAME\\long name.txt", "the long name's");
    folder.Write(korean, "korean");
    const struct Case {
        std::string path, contents; // "" when it names nothing
    } cases[] = {
        {"C:\\PROGRA~1\\GAME\\MAIN.EXE", "main"},
        {"c:\\progra~1\\game\\main.exe", "main"},
        {"C:\\PROGRA~2\\GAME\\MAIN.EXE", ""},
        {"C:\\GAME\\LONGNA~1.TXT", "its own name"},
        {"C:\\GAME\\LONGNA~2.TXT", "the long name's"},
        {"C:\\GAME\\LONGNA~3.TXT", ""},
        {"C:\\GAME\\LONGNA~2", ""},
        {standin::Cp949(u8"C:\\한국소~1\\데이터~1.DAT"), "korean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(standin::Utf8(c.path));
        EXPECT_EQ(!c.contents.empty(), GetFileAttributesA(c.path.c_str()) != INVALID_FILE_ATTRIBUTES);
        if (!c.contents.empty()) {
            EXPECT_EQ(c.contents, folder.Read(c.path));
        }
    }
    EXPECT_EQ("C:\\PROGRA~1\\GAME\\MAIN.EXE", ShortPath("C:\\PROGRA~1\\Game\\MAIN.EXE"));
    EXPECT_EQ("C:\\GAME\\LONGNA~2.TXT", ShortPath("C:\\GAME\\LONGNA~2.TXT"));

    // A new file by such a name is a file of its own, beside the long one.
    const HANDLE file = CreateFileA("C:\\GAME\\LONGNA~3.TXT", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    EXPECT_EQ("the long name's", folder.Read("C:\\GAME\\long name.txt"));
    EXPECT_EQ("", folder.Read("C:\\GAME\\LONGNA~3.TXT"));
}

TEST(StandinShortNames, ReturnsAsThePlatformDoes)
{
    TestFolder folder;
    folder.Write("C:\\TEMP FOLDER LONG\\Brevant.bin", "");
    const std::string shortPath = "C:\\TEMPFO~1\\BREVANT.BIN";
    char buffer[MAX_PATH] = "untouched";
    // The size needed, zero included, when the buffer is one byte short.
    EXPECT_EQ(shortPath.size() + 1, GetShortPathNameA("C:\\TEMP FOLDER LONG\\Brevant.bin", buffer, shortPath.size()));
    EXPECT_STREQ("untouched", buffer);
    EXPECT_EQ(shortPath.size(), GetShortPathNameA("C:\\TEMP FOLDER LONG\\Brevant.bin", buffer, shortPath.size() + 1));
    EXPECT_EQ(shortPath, buffer);

    EXPECT_EQ("(0: 2)", ShortPath("C:\\TEMP FOLDER LONG\\missing.bin"));
    EXPECT_EQ("(0: 3)", ShortPath("C:\\NO FOLDER\\missing.bin"));
    standin::FailCall(Failing("GetShortPathNameA"));
    EXPECT_EQ("(0: 31)", ShortPath("C:\\TEMP FOLDER LONG\\Brevant.bin"));
    EXPECT_EQ(shortPath, ShortPath("C:\\TEMP FOLDER LONG\\Brevant.bin"));
}

} // namespace
