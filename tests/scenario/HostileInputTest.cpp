// Hostile input, one table: info files with overlong lines, NUL bytes, bytes
// that are not code page 949, CR-only line ends, disk numbers beyond 32
// bits, 19 and 20 disks, 512 and 513 entries; names that make a path of
// 259, 260 and 300 characters with the medium's, the install and the temp
// directory; "UninstallString" values without terminator or too long;
// packed files whose header claims 4 GB, that are cut short, or whose data
// is shorter than the header says. Each whole run must give a clear error or
// the answer the format prescribes, and write nothing where it must not: the
// install and temp directories hold exactly what is listed, and no
// temporary file of the safe replacement is left.
#include "tests/scenario/Scenario.h"

#include <filesystem>
#include <functional>
#include <string>

#include "common/Platform.h"
#include "standin/control.h"
#include "standin/registry_control.h"
#include "standin/system_control.h"
#include "tests/support/SzddLiteral.h"

namespace {

using standin::Cp949;
using standin::Utf8;

const std::string Ask = u8"box 0x34 「판타지」를 업데이트 하시겠습니까？ = 6";
const std::string Done = u8"box 0x40 「판타지」의 업데이트를 완료했습니다. = 1";
const std::string Restart = u8"box 0x40 ZEMA 업데이트 템포러리 파일을 삭제하시려면 \\n시스템을 재시작하십시오. = 1";
const std::string NotSetUp = u8"box 0x10 「판타지」이 세트업되어 있지 않습니다. = 1";
const char* const Engine = "\"C:\\TEMP\\Brevant.bin\" ";
const char* const UninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fantasy";

std::string Error(const std::string& text) { return "box 0x10 " + text + " = 1"; }
// The error for a path that does not fit: the start of the path, shortened.
std::string PathError(const std::string& start) { return "box 0x10 '" + start + u8"*' 경로가 너무 깁니다. = 1"; }
std::string CopyError(const std::string& source, const std::string& destination)
{
    return Error("'" + source + u8"' 파일을\\n '" + destination + u8"' 파일에 복사할 수 없습니다.");
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// An SZDD header whose length field says length, then every byte of data as
// a literal.
std::string PackedClaiming(std::uint32_t length, const std::string& data)
{
    std::string packed = PackLiteral(data);
    for (int i = 0; i < 4; ++i)
        packed[10 + i] = static_cast<char>(length >> (8 * i) & 0xFF);
    return packed;
}

std::string DiskList(int count)
{
    std::string list = "1";
    for (int i = 1; i < count; ++i)
        list += "+1";
    return list;
}

// A box line from the journal matches an expected one exactly, or, when the
// expected one holds a '*', by what comes before and after it.
bool Matches(const std::string& expected, const std::string& shown)
{
    const std::size_t star = expected.find('*');
    if (star == std::string::npos)
        return expected == shown;
    const std::string before = expected.substr(0, star), after = expected.substr(star + 1);
    return shown.size() >= before.size() + after.size() && shown.compare(0, before.size(), before) == 0 &&
           shown.compare(shown.size() - after.size(), after.size(), after) == 0;
}

class HostileInput : public Scenario {
public:
    // For the table's preparations.
    using Scenario::folder;
    using Scenario::Info;
    using Scenario::InsertDisk;
    using Scenario::Installed;
    using Scenario::InstalledBytes;
    using Scenario::Medium;
    using Scenario::PackedMedium;

    // Starts over with empty drives and the usual set-up.
    void Clean()
    {
        std::error_code ignored;
        for (const char* drive : {"/a", "/c"})
            std::filesystem::remove_all(folder.Root() + drive, ignored);
        Fresh();
    }

    // Writes the info file's bytes as they are.
    void RawInfo(const std::string& bytes, const std::string& directory = "A:")
    {
        folder.Write(directory + "\\Corvell.fix", bytes);
    }

    // The lines APPNAME=판타지 and REGISTRY=Fantasy, then lines.
    void InfoWith(const Lines& lines)
    {
        Info(Lines{u8"APPNAME=판타지", "REGISTRY=Fantasy"} + lines);
    }

    // The title the progress dialog showed last, as its bytes.
    std::string TitleBytes() const
    {
        std::string title;
        for (const auto& event : standin::UiJournal())
            if (event.kind == standin::UiEvent::SetText && event.dialog == 102 && event.control == 1002)
                title = event.text;
        return title;
    }
};

struct Case {
    const char* what;
    std::function<void(HostileInput&)> prepare;
    Lines boxes;                          // what the user sees, answered as shown ("= n")
    std::string installed;                // the install directory's files afterwards, sorted ("-": not listed)
    std::string temp = "";                // the temp directory's files afterwards
    std::string commandLine = "";         // "": the launcher's usual one
    std::string installDir = "C:\\GAME";
    std::function<void(HostileInput&)> check = nullptr;
    std::string tempDir = "C:\\TEMP";
};

TEST_F(HostileInput, EachGetsAClearErrorOrItsAnswer)
{
    const std::string medium40 = Repeat('S', 40);      // A:\SSS... is 43 characters
    const std::string install97 = Repeat('I', 97);     // C:\III... is 100 characters
    const std::string temp96 = Repeat('T', 96);        // C:\TTT...\ is 100 characters
    const std::string mediumDir = "A:\\" + medium40;
    const std::string installDir = "C:\\" + install97;
    const std::string tempDir = "C:\\" + temp96 + "\\";

    // A medium in a folder of 40 characters: the path of a name of n
    // characters is 44 + n long.
    auto deepMedium = [&](std::size_t nameLength) {
        return [&, nameLength](HostileInput& t) {
            const std::string name = Repeat('N', nameLength);
            t.RawInfo(Cp949(u8"APPNAME=판타지\r\nREGISTRY=Fantasy\r\n1:") + name + "\r\n", mediumDir);
            t.folder.Write(mediumDir + "\\disk1.fix", "");
            if (nameLength <= 255) // the host's longest name; a longer one is never reached
                t.folder.Write(mediumDir + "\\" + name, "deep");
        };
    };
    // The install directory C:\III... of 100 characters: a destination of n
    // characters makes a path of 101 + n.
    auto deepInstall = [&](std::size_t nameLength) {
        return [&, nameLength](HostileInput& t) {
            t.folder.MakeDirectory(installDir);
            standin::SetString(HKEY_LOCAL_MACHINE, UninstallKey, "UninstallString",
                               "C:\\WINDOWS\\UNINST.EXE -f*" + installDir + "\\DeIsL1.isu");
            t.InfoWith({"1:README.TXT>" + Repeat('D', nameLength)});
            t.InsertDisk(1);
            t.Medium("README.TXT", "readme");
        };
    };
    // The temp directory C:\TTT...\ of 100 characters: part i of a split
    // file named n characters is copied to a path of 101 + n. (Plain parts:
    // the LZ library opens no path of 128 characters or more.)
    auto deepTemp = [&](std::size_t stemLength) {
        return [&, stemLength](HostileInput& t) {
            t.folder.MakeDirectory(tempDir);
            standin::SetTempPath(tempDir);
            const std::string stem = Repeat('P', stemLength);
            t.InfoWith({"1+2:" + stem + ">BIG.DAT"});
            t.InsertDisk(1);
            t.InsertDisk(2);
            t.Medium(stem + "1", "first part;");
            t.Medium(stem + "2", "second part");
        };
    };
    auto uninstallString = [](const std::string& data, DWORD type = REG_SZ) {
        return [data, type](HostileInput& t) {
            standin::SetValue(HKEY_LOCAL_MACHINE, UninstallKey, "UninstallString", type, data);
            t.InfoWith({"1:README.TXT"});
            t.InsertDisk(1);
            t.Medium("README.TXT", "readme");
        };
    };
    // The text of an "UninstallString" of length characters that names C:\GAME.
    auto uninstallText = [](std::size_t length) {
        const std::string end = " -f*C:\\GAME\\DeIsL1.isu";
        const std::string start = "C:\\WINDOWS\\UNINST";
        return start + Repeat('X', length - start.size() - end.size()) + end;
    };
    auto packedMain = [](const std::string& packed) {
        return [packed](HostileInput& t) {
            t.InfoWith({"1:MAIN.EX_>MAIN.EXE"});
            t.InsertDisk(1);
            t.Medium("MAIN.EX_", packed, Ticks(1998, 3, 7));
            t.Installed("MAIN.EXE", "main v1", Ticks(1997, 1, 1));
        };
    };
    const std::string mainData = Repeat('m', 100);
    const std::string badDisk = Error(u8"부정한 디스크 번호입니다.");

    const Case cases[] = {
        // Lines: a read gives at most 259 bytes; the rest comes as the next line.
        {"a file line of 300 bytes: its last 41 bytes make a line of their own",
         [](HostileInput& t) { t.InfoWith({"1:" + Repeat('N', 298)}); }, {badDisk, Restart}, ""},
        {"a comment of 300 bytes: its rest is no comment",
         [](HostileInput& t) { t.InfoWith({";" + Repeat('c', 299)}); }, {badDisk, Restart}, ""},
        {"an APPNAME line of 300 bytes",
         [](HostileInput& t) { t.Info({"APPNAME=" + Repeat('x', 292), "REGISTRY=Fantasy"}); }, {badDisk, Restart}, ""},
        {"a line of exactly 259 bytes is whole; its line end comes alone and is skipped",
         [](HostileInput& t) {
             t.InfoWith({"1:" + Repeat('N', 247) + ">SHORT.DAT"});
             t.InsertDisk(1);
             t.Medium(Repeat('N', 247), "short");
         },
         {Ask, Done, Restart}, "SHORT.DAT"},
        {"a line of 260 bytes: its last byte makes a line of its own",
         [](HostileInput& t) { t.InfoWith({"1:" + Repeat('N', 248) + ">SHORT.DAT"}); }, {badDisk, Restart}, ""},
        {"NUL bytes: a line's text ends at its first NUL, a line that starts with one is empty",
         [](HostileInput& t) {
             t.RawInfo(Cp949(u8"APPNAME=판타") + std::string("\0", 1) + Cp949(u8"지 and more\r\n") +
                       "REGISTRY=Fantasy\r\n" + std::string("\0\0garbage\r\n", 11) +
                       std::string("1:README.TXT\0>ELSEWHERE.TXT\r\n", 29));
             t.InsertDisk(1);
             t.Medium("README.TXT", "readme");
         },
         {u8"box 0x34 「판타」를 업데이트 하시겠습니까？ = 6", u8"box 0x40 「판타」의 업데이트를 완료했습니다. = 1", Restart},
         "README.TXT"},
        {"bytes that are not code page 949 pass through unchanged",
         [](HostileInput& t) {
             t.RawInfo("APPNAME=\x80\xFF\xC8\r\nREGISTRY=Fantasy\r\n1:\xFF\x80.DAT>OUT.DAT\r\n");
             t.InsertDisk(1);
             t.Medium("\xFF\x80.DAT", "odd name");
         },
         {"box 0x34 " + Utf8(Cp949(u8"「") + "\x80\xFF\xC8" + Cp949(u8"」를 업데이트 하시겠습니까？")) + " = 6",
          "box 0x40 " + Utf8(Cp949(u8"「") + "\x80\xFF\xC8" + Cp949(u8"」의 업데이트를 완료했습니다.")) + " = 1", Restart},
         "OUT.DAT"},
        {"a name of 251 lead bytes: the title is cut at a character boundary, the boxes show it whole",
         [](HostileInput& t) { t.RawInfo("APPNAME=" + Repeat('\xB0', 251) + "\r\nREGISTRY=Fantasy\r\n"); },
         {"box 0x34 " + Utf8(Cp949(u8"「") + Repeat('\xB0', 251) + Cp949(u8"」를 업데이트 하시겠습니까？")) + " = 6",
          "box 0x40 " + Utf8(Cp949(u8"「") + Repeat('\xB0', 251) + Cp949(u8"」의 업데이트를 완료했습니다.")) + " = 1",
          Restart},
         "", "", "", "C:\\GAME",
         [](HostileInput& t) {
             EXPECT_EQ(t.TitleBytes(), Cp949(u8"「") + Repeat('\xB0', 244) + Cp949(u8"」의 업데이트"));
         }},
        {"CR-only line ends: the file is one line, its keys run into the APPNAME value",
         [](HostileInput& t) { t.RawInfo(Cp949(u8"APPNAME=판타지\rREGISTRY=Fantasy\r1:README.TXT\r")); },
         {u8"box 0x10 「판타지\rREGISTRY」이 세트업되어 있지 않습니다. = 1"}, ""},

        // Disk numbers and lists.
        {"disk 2147483647 is a disk",
         [](HostileInput& t) {
             t.InfoWith({"2147483647:README.TXT"});
             t.folder.Write("A:\\disk2147483647.fix", "");
             t.Medium("README.TXT", "readme");
         },
         {Ask, Done, Restart}, "README.TXT"},
        {"disk 2147483648 is not", [](HostileInput& t) { t.InfoWith({"2147483648:README.TXT"}); },
         {badDisk, Restart}, ""},
        {"a disk number beyond 32 bits", [](HostileInput& t) { t.InfoWith({"4294967297:README.TXT"}); },
         {badDisk, Restart}, ""},
        {"19 disks: a file of 19 parts is joined",
         [](HostileInput& t) {
             t.InfoWith({DiskList(19) + ":DATA.PA_>DATA.PAK"});
             t.InsertDisk(1);
             for (int i = 1; i <= 19; ++i)
                 t.PackedMedium("DATA.PA" + std::to_string(i) + "_", "<" + std::to_string(i) + ">");
         },
         {Ask, Done, Restart}, "DATA.PAK", "", "", "C:\\GAME",
         [](HostileInput& t) {
             std::string joined;
             for (int i = 1; i <= 19; ++i)
                 joined += "<" + std::to_string(i) + ">";
             EXPECT_EQ(t.InstalledBytes("DATA.PAK"), joined);
         }},
        {"20 disks", [](HostileInput& t) { t.InfoWith({DiskList(20) + ":DATA.PA_>DATA.PAK"}); },
         {Error(u8"디스크 분할이 너무 많습니다."), Restart}, ""},

        // Entries.
        {"512 entries are all applied",
         [](HostileInput& t) {
             Lines lines;
             for (int i = 0; i < 512; ++i)
                 lines.push_back("1:SAME.DAT>F" + std::to_string(i) + ".DAT");
             t.InfoWith(lines);
             t.InsertDisk(1);
             t.Medium("SAME.DAT", "same");
         },
         {Ask, Done, Restart}, "-", "", "", "C:\\GAME",
         [](HostileInput& t) {
             int count = 0;
             for (const auto& entry : std::filesystem::directory_iterator(standin::HostPath("C:\\GAME"))) {
                 EXPECT_EQ(t.folder.Read("C:\\GAME\\" + entry.path().filename().string()), "same");
                 ++count;
             }
             EXPECT_EQ(count, 512);
         }},
        {"a 513th entry, even a malformed one",
         [](HostileInput& t) {
             Lines lines;
             for (int i = 0; i < 512; ++i)
                 lines.push_back("1:SAME.DAT>F" + std::to_string(i) + ".DAT");
             lines.push_back("no entry at all");
             t.InfoWith(lines);
         },
         {Error(u8"파일이 너무 많습니다."), Restart}, ""},

        // Paths with the medium's directory.
        {"a source path of 259 characters", deepMedium(215), {Ask, Done, Restart}, Repeat('N', 215), "",
         std::string(Engine) + "A:\\" + medium40 + "\\Brevant.bin"},
        {"a source path of 260 characters", deepMedium(216), {Ask, PathError(mediumDir + "\\NNN"), Restart}, "", "",
         std::string(Engine) + "A:\\" + medium40 + "\\Brevant.bin"},
        {"a source path of 300 characters", deepMedium(256), {Ask, PathError(mediumDir + "\\NNN"), Restart}, "", "",
         std::string(Engine) + "A:\\" + medium40 + "\\Brevant.bin"},
        {"a medium directory that leaves no room for the info file's name", nullptr,
         {PathError("A:\\" + Repeat('L', 100)), Restart}, "", "",
         std::string(Engine) + "A:\\" + Repeat('L', 250) + "\\B"},
        {"an argument longer than a path: the engine ends at once", nullptr, {}, "", "",
         std::string(Engine) + "A:\\" + Repeat('L', 270) + "\\Brevant.bin"},

        // Paths with the install directory.
        {"an install path of 259 characters", deepInstall(158), {Ask, Done, Restart}, Repeat('D', 158), "", "",
         installDir},
        {"an install path of 260 characters", deepInstall(159), {Ask, PathError(installDir + "\\DDD"), Restart}, "",
         "", "", installDir},
        {"an install path of 300 characters", deepInstall(199), {Ask, PathError(installDir + "\\DDD"), Restart}, "",
         "", "", installDir},

        // Paths with the temp directory.
        {"a temp part path of 259 characters", deepTemp(158), {Ask, Done, Restart}, "BIG.DAT", "", "", "C:\\GAME",
         [](HostileInput& t) { EXPECT_EQ(t.InstalledBytes("BIG.DAT"), "first part;second part"); }, tempDir},
        {"a temp part path of 260 characters", deepTemp(159), {Ask, PathError(tempDir + "PPP"), Restart}, "", "", "",
         "C:\\GAME", nullptr, tempDir},
        {"a temp part path of 300 characters", deepTemp(199), {Ask, PathError(tempDir + "PPP"), Restart}, "", "", "",
         "C:\\GAME", nullptr, tempDir},

        // The uninstall entry.
        {"an UninstallString without its terminating zero is read whole",
         uninstallString("C:\\WINDOWS\\UNINST.EXE -f*C:\\GAME\\DeIsL1.isu"), {Ask, Done, Restart}, "README.TXT"},
        {"an UninstallString of 258 characters and its zero fits",
         uninstallString(uninstallText(258) + std::string(1, '\0')), {Ask, Done, Restart}, "README.TXT"},
        {"an UninstallString of 259 characters and its zero fills the buffer: not set up",
         uninstallString(uninstallText(259) + std::string(1, '\0')), {NotSetUp}, ""},
        {"an UninstallString of 259 characters without its zero fits",
         uninstallString(uninstallText(259)), {Ask, Done, Restart}, "README.TXT"},
        {"an UninstallString of 260 characters: not set up",
         uninstallString(uninstallText(260) + std::string(1, '\0')), {NotSetUp}, ""},
        {"an UninstallString of 300 characters: not set up",
         uninstallString(uninstallText(300) + std::string(1, '\0')), {NotSetUp}, ""},
        {"an UninstallString of 300 characters without its zero: not set up", uninstallString(uninstallText(300)),
         {NotSetUp}, ""},

        // Packed files.
        {"a packed file whose path has 127 characters",
         [](HostileInput& t) {
             t.InfoWith({"1:" + Repeat('Z', 123) + "_>MAIN.EXE"});
             t.InsertDisk(1);
             t.PackedMedium(Repeat('Z', 123) + "_", "main v2");
         },
         {Ask, Done, Restart}, "MAIN.EXE", "", "", "C:\\GAME",
         [](HostileInput& t) { EXPECT_EQ(t.InstalledBytes("MAIN.EXE"), "main v2"); }},
        {"a packed file whose path has 128 characters, more than the LZ library's own opening call holds",
         [](HostileInput& t) {
             t.InfoWith({"1:" + Repeat('Z', 124) + "_>MAIN.EXE"});
             t.InsertDisk(1);
             t.PackedMedium(Repeat('Z', 124) + "_", "main v2");
         },
         {Ask, Done, Restart}, "MAIN.EXE", "", "", "C:\\GAME",
         [](HostileInput& t) { EXPECT_EQ(t.InstalledBytes("MAIN.EXE"), "main v2"); }},
        {"a packed file whose header claims 4 GB", packedMain(PackedClaiming(0xFFFFFFFFu, mainData)),
         {Ask, CopyError("A:\\MAIN.EX_", "C:\\GAME\\MAIN.EXE"), Restart}, "MAIN.EXE"},
        {"a packed file cut short", packedMain(PackLiteral(mainData).substr(0, 60)),
         {Ask, CopyError("A:\\MAIN.EX_", "C:\\GAME\\MAIN.EXE"), Restart}, "MAIN.EXE"},
        {"a packed file whose data runs past its header's length", packedMain(PackedClaiming(50, mainData)),
         {Ask, CopyError("A:\\MAIN.EX_", "C:\\GAME\\MAIN.EXE"), Restart}, "MAIN.EXE"},
        {"a packed part whose data is shorter than its header says",
         [](HostileInput& t) {
             t.InfoWith({"1+2:DATA.PA_>DATA.PAK"});
             t.InsertDisk(1);
             t.InsertDisk(2);
             t.PackedMedium("DATA.PA1_", "part one");
             t.Medium("DATA.PA2_", PackedClaiming(100, "part two"));
             t.Installed("DATA.PAK", "data v1", Ticks(1997, 1, 1));
         },
         {Ask, CopyError("A:\\DATA.PA2_", "C:\\TEMP\\DATA.PA2"), Restart}, "DATA.PAK", "DATA.PA1"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clean();
        if (c.prepare)
            c.prepare(*this);
        std::vector<standin::Answer> answers;
        for (const std::string& box : c.boxes)
            answers.push_back(standin::Reply(std::stoi(box.substr(box.rfind("= ") + 2))));
        standin::Script(answers);
        try {
            Run(c.commandLine.empty() ? std::string(Engine) + "A:\\Brevant.bin" : c.commandLine);
        } catch (const standin::Unanswered& error) {
            ADD_FAILURE() << error.what();
            continue;
        }

        const Lines shown = Boxes();
        bool same = shown.size() == c.boxes.size();
        for (std::size_t i = 0; same && i < shown.size(); ++i)
            same = Matches(c.boxes[i], shown[i]);
        EXPECT_TRUE(same) << ::testing::PrintToString(shown);
        if (c.installed != "-") {
            EXPECT_EQ(Files(c.installDir), c.installed);
        }
        EXPECT_EQ(Files(c.tempDir), c.temp);
        for (const std::string& directory : {c.installDir, c.tempDir})
            EXPECT_EQ(Files(directory).find("zu"), std::string::npos) << "a temporary file is left in " << directory;
        // After an error the installed files are as they were.
        bool failed = false;
        for (const std::string& box : c.boxes)
            failed = failed || box.compare(0, 9, "box 0x10 ") == 0;
        if (failed && c.installed.find("MAIN.EXE") != std::string::npos) {
            EXPECT_EQ(InstalledBytes("MAIN.EXE"), "main v1");
        }
        if (failed && c.installed.find("DATA.PAK") != std::string::npos) {
            EXPECT_EQ(InstalledBytes("DATA.PAK"), "data v1");
        }
        if (c.check)
            c.check(*this);
    }
}

} // namespace
