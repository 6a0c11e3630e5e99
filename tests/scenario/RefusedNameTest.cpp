// A name of the info file that leaves its folder (an install name that climbs
// out, a split file's medium name whose parts would be written and deleted
// outside the temp directory, a device, a drive) is refused while the file
// is read: wherever its line stands, the user sees the error before any
// question, and no file anywhere is created, changed or removed.
#include "tests/scenario/Scenario.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "standin/control.h"

namespace {

namespace fs = std::filesystem;

// Every file and folder below root: its kind, bytes and last-write time.
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string state = entry.is_directory() ? "folder" : "file ";
        if (!entry.is_directory()) {
            std::ifstream in(entry.path(), std::ios::binary);
            state += std::string(std::istreambuf_iterator<char>(in), {});
        }
        state += " " + std::to_string(fs::last_write_time(entry.path()).time_since_epoch().count());
        files[entry.path().lexically_relative(root).string()] = state;
    }
    return files;
}

class RefusedName : public Scenario {};

TEST_F(RefusedName, AnywhereInTheFileTouchesNothing)
{
    const std::string refused[] = {
        "1:EVIL.DLL>..\\WINDOWS\\SYSTEM\\USER.EXE",
        "1:EVIL.DLL>../WINDOWS/SYSTEM/USER.EXE",
        "1+1:..\\DOCS\\REPORT>JOINED.DAT",
        "1:EVIL.DLL>C:\\WINDOWS\\SYSTEM\\USER.EXE",
        "1:EVIL.DLL>SOUND\\NUL.WAV",
    };
    const std::string names[] = {
        "..\\WINDOWS\\SYSTEM\\USER.EXE", "../WINDOWS/SYSTEM/USER.EXE", "..\\DOCS\\REPORT", "C:\\WINDOWS\\SYSTEM\\USER.EXE",
        "SOUND\\NUL.WAV",
    };
    const Lines good = {"1:MAIN.EX_>MAIN.EXE", "1:README.TXT"};
    for (std::size_t which = 0; which < std::size(refused); ++which) {
        for (std::size_t place = 0; place <= good.size(); ++place) {
            SCOPED_TRACE(refused[which] + " as line " + std::to_string(place + 3));
            Fresh();
            Lines lines = {u8"APPNAME=판타지", "REGISTRY=Fantasy"};
            for (std::size_t i = 0; i <= good.size(); ++i) {
                if (i == place)
                    lines.push_back(refused[which]);
                if (i < good.size())
                    lines.push_back(good[i]);
            }
            Info(lines);
            InsertDisk(1);
            PackedMedium("MAIN.EX_", "main v2", Ticks(1998, 3, 7));
            Medium("README.TXT", "readme");
            Medium("EVIL.DLL", "evil");
            Medium("..\\DOCS\\REPORT1", "evil part");
            Installed("MAIN.EXE", "main v1", Ticks(1997, 1, 1));
            folder.Write("C:\\WINDOWS\\SYSTEM\\USER.EXE", "the user's");
            folder.Write("C:\\DOCS\\REPORT1", "the user's report");
            const auto before = Snapshot(folder.Root());
            standin::Script({standin::Reply(1), standin::Reply(1)});
            try {
                Run();
            } catch (const standin::Unanswered& error) {
                ADD_FAILURE() << error.what();
            }
            EXPECT_EQ(Boxes(), (Lines{"box 0x10 '" + names[which] + u8"' 파일 이름이 부정합니다. = 1",
                                      u8"box 0x40 ZEMA 업데이트 템포러리 파일을 삭제하시려면 \\n시스템을 재시작하십시오. = 1"}));
            EXPECT_EQ(Snapshot(folder.Root()), before);
        }
    }
}

} // namespace
