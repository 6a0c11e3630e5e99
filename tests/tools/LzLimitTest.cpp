// The LZ library's limits as the tool keeps them: its sizes are signed
// 32-bit, so nothing of 2 GB or more is packed; and a file that starts as a
// packed one but ends inside its 14-byte header is refused, where the
// platform would install its bytes as they are. The 2 GB files are sparse:
// none is written, and none of the refusals reads one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/HostFolderTest.h"
#include "tests/support/ToolRun.h"
#include "tools/update-media/pack/BuildPack.h"
#include "tools/update-media/pack/SzddPacker.h"

namespace {

namespace fs = std::filesystem;

// The built program, given 60 s.
ToolRun RunLimited(const std::vector<std::string>& args)
{
    return RunTool(args, "timeout 60 ");
}

constexpr std::uint64_t TwoGb = 0x80000000ull;

class LzLimit : public HostFolderTest {
protected:
    LzLimit() : HostFolderTest("lz") {}
    void SetUp() override
    {
        Write("progs/launcher/Corvell.exe", "MZ launcher");
        Write("progs/engine/Brevant.bin", "MZ engine");
    }
    void Sparse(const std::string& name, std::uint64_t size) const
    {
        Write(name, "");
        fs::resize_file(Path(name), size);
    }
    ToolRun Build(const std::string& lines) const
    {
        Write("m.txt", "APPNAME = T\nREGISTRY = R\n" + lines);
        return RunLimited({"build", Path("m.txt"), Path("out"), "--one-dir", "--programs", Path("progs")});
    }
};

TEST(LzSizes, PackableUpTo2GbLessOneByte)
{
    const struct Case {
        std::uint64_t size;
        bool packable;
    } cases[] = {{0, true}, {TwoGb - 1, true}, {TwoGb, false}, {TwoGb + 1, false}, {0xFFFFFFFFull, false}, {0x100000000ull, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.packable, szdd::Packable(c.size)) << c.size;
}

TEST_F(LzLimit, PackAndBuildRefuseToPackAFileOf2GbNamingIt)
{
    Sparse("new/big.dat", TwoGb);
    const ToolRun pack = RunLimited({"pack", Path("new/big.dat"), Path("BIG.DA_")});
    EXPECT_EQ(1, pack.status);
    EXPECT_NE(std::string::npos, pack.output.find("'" + Path("new/big.dat") + "' is too large to pack: 2,147,483,648 bytes")) << pack.output;
    EXPECT_FALSE(fs::exists(Path("BIG.DA_")));
    const struct Case {
        const char* line;
        const char* advice;
    } cases[] = {
        {"yes new/big.dat > BIG.DAT\n", "mark it 'no' or 'auto'"},
        {"auto new/big.dat > SETUP.EX_\n", "give it a medium name that does not end in '_' (not SETUP.EX_)"},
        {"yes new/big.dat > BIG.DAT > BIG.EX_\n", "give it a medium name that does not end in '_' (not BIG.EX_)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ToolRun build = Build(c.line);
        EXPECT_EQ(1, build.status);
        EXPECT_NE(std::string::npos, build.output.find("m.txt:3: " + Path("new/big.dat") + " is too large to pack (2,147,483,648 bytes)"))
            << build.output;
        EXPECT_NE(std::string::npos, build.output.find(c.advice)) << build.output;
        EXPECT_FALSE(fs::exists(Path("out")));
    }
}

// A valid packed file cut after each of its first 16 bytes: inside the
// magic it is a plain file, as the platform reads it; after the magic and
// inside the header it is refused; after the header its data ends before
// the header's length.
TEST_F(LzLimit, ExpandReadsEveryCutOfTheHeaderAsThePlatformDoesOrRefusesIt)
{
    const std::string packed = PackForMedium("the data of a packed file", 'T');
    ASSERT_GT(packed.size(), 16u);
    for (std::size_t length = 0; length <= 15; ++length) {
        SCOPED_TRACE(length);
        const std::string cut = packed.substr(0, length);
        Write("IN.DA_", cut);
        fs::remove(Path("OUT"));
        const ToolRun run = RunLimited({"expand", Path("IN.DA_"), Path("OUT")});
        const std::string name = "'" + Path("IN.DA_") + "'";
        if (length < 8) {
            EXPECT_EQ(0, run.status) << run.output;
            EXPECT_NE(std::string::npos, run.output.find(name + " is not packed: copied unchanged")) << run.output;
            EXPECT_EQ(cut, Read("OUT"));
        } else if (length < 14) {
            EXPECT_EQ(1, run.status) << run.output;
            EXPECT_NE(std::string::npos, run.output.find(name + " is cut inside its header: it starts as a packed file, but ends after " +
                                                         std::to_string(length) + (length == 1 ? " byte" : " bytes") + " of the header's 14"))
                << run.output;
            EXPECT_FALSE(fs::exists(Path("OUT")));
        } else {
            EXPECT_EQ(1, run.status) << run.output;
            EXPECT_NE(std::string::npos, run.output.find(name + " ends before the length in its header")) << run.output;
            EXPECT_FALSE(fs::exists(Path("OUT")));
        }
    }
    // The header alone of an empty file is the whole of it.
    Write("IN.DA_", PackForMedium("", 'T'));
    EXPECT_EQ(0, RunLimited({"expand", Path("IN.DA_"), Path("OUT")}).status);
    EXPECT_EQ("", Read("OUT"));
}

TEST_F(LzLimit, VerifyRefusesAPackedFileCutInsideItsHeader)
{
    Write("set/disk1/Corvell.exe", "MZ launcher");
    Write("set/disk1/Brevant.bin", "MZ engine");
    Write("set/disk1/disk1.fix", "");
    Write("set/disk1/Corvell.fix", "APPNAME=T\r\nREGISTRY=R\r\n1:A.DA_>A.DAT\r\n1:B.DA_>B.DAT\r\n");
    Write("set/disk1/A.DA_", PackForMedium("a", 'T').substr(0, 13));
    Write("set/disk1/B.DA_", PackForMedium("b", 'T').substr(0, 7));
    const ToolRun run = RunLimited({"verify", Path("set")});
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("Corvell.fix:3: error: A.DA_ on disk 1: '")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("A.DA_' is cut inside its header")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("Corvell.fix:4: warning: B.DA_ ends in '_' but is not packed")) << run.output;
}

} // namespace
