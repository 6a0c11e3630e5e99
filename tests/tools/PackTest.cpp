// update-media pack and expand: what the packer writes, read back by the
// tests' own reading of the format, and the commands run as the built program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/HostFolderTest.h"
#include "tests/support/SzddReference.h"
#include "tests/support/ToolRun.h"
#include "tools/update-media/pack/BuildPack.h"
#include "tools/update-media/pack/SzddPacker.h"

namespace {

namespace fs = std::filesystem;

// Gives the packed file as a string, so that tests can compare it with file contents and cut it
// with substr. The last argument is the character stored as the tenth header byte, 0 when no
// character is saved.
std::string PackString(const std::string& data, unsigned char missing = 0)
{
    const auto packed = szdd::Pack(reinterpret_cast<const unsigned char*>(data.data()), data.size(), missing);
    return std::string(packed.begin(), packed.end());
}

// Inputs that reach the window's edges, long runs, text and noise.
std::vector<std::pair<std::string, std::string>> Inputs()
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated, and the
    // library and command tests pack the same inputs.
    std::mt19937 random(7);
    // The generator is captured by reference: each call goes on in its sequence, so two calls give
    // different noise.
    auto noise = [&](std::size_t size) {
        std::string bytes(size, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random() & 0xFF);
        return bytes;
    };
    std::string text;
    // The changing number breaks up the repeats between lines. At 300000 bytes or more, the text
    // also keeps the substr starts below 1000 within range, where substr would otherwise throw.
    while (text.size() < 300000)
        text += "Line " + std::to_string(text.size() % 977) + ": the quick brown fox jumps over the lazy dog.\r\n";
    std::string mixed;
    for (int i = 0; i < 40; ++i)
        mixed += noise(random() % 3000) + std::string(random() % 5000, static_cast<char>(random() & 0xFF)) +
                 text.substr(random() % 1000, random() % 4000);
    std::string repeatsFar = noise(4080) + noise(4096);
    repeatsFar += repeatsFar.substr(0, 4096) + repeatsFar.substr(4079, 50);
    return {
        {"empty", ""},
        {"one byte", "x"},
        {"one blank", " "},
        {"blanks", std::string(100, ' ')},
        {"a run", std::string(100000, 'a')},
        {"runs of every length", [] {
             // Neighbouring runs use different letters, so they never merge: lengths 1 to 39 pass
             // the longest match of 16 and its double, each with a remainder on either side.
             std::string runs;
             for (int n = 1; n < 40; ++n)
                 runs += std::string(n, static_cast<char>('a' + n % 26));
             return runs;
         }()},
        {"4079 bytes", noise(4079)},
        {"4080 bytes", noise(4080)},
        {"4081 bytes", noise(4081)},
        {"4096 bytes", noise(4096)},
        {"4097 bytes", noise(4097)},
        {"repeats 4080 and 4096 back", repeatsFar},
        {"65536 bytes", noise(65536)},
        {"text", text},
        {"mixed", mixed},
    };
}

TEST(Pack, WritesWhatEveryExpanderReadsAlike)
{
    for (const auto& [what, data] : Inputs()) {
        SCOPED_TRACE(what);
        const std::string packed = PackString(data, 'E');
        // An assertion rather than an expectation, because the reads of bytes 10 to 13 and the
        // substr below need a whole header.
        ASSERT_GE(packed.size(), szdd::kHeaderSize);
        // The literal is split before "AE" because a hex escape takes in all hex digits that
        // follow: \x33AE would be read as one character.
        EXPECT_EQ(std::string("SZDD\x88\xF0\x27\x33" "AE", 10), packed.substr(0, 10));
        // The length is stored low byte first: 4081 is F1 0F 00 00. Each byte goes through
        // uint8_t, since a signed char F1 would widen to FFFFFFF1 and spoil the higher bytes.
        const std::uint32_t length = std::uint32_t(std::uint8_t(packed[10])) | std::uint32_t(std::uint8_t(packed[11])) << 8 |
                                     std::uint32_t(std::uint8_t(packed[12])) << 16 | std::uint32_t(std::uint8_t(packed[13])) << 24;
        EXPECT_EQ(data.size(), length);
        const SzddReading reading = ReadSzddBody(packed.substr(szdd::kHeaderSize));
        // Compared inside EXPECT_TRUE so that a mismatch does not print hundreds of thousands of
        // bytes.
        EXPECT_TRUE(reading.expanded == data);
        EXPECT_LE(reading.longestMatch, 16u);
        EXPECT_LE(reading.farthestMatch, 4080u);
        // A match on window bytes that no item has written yet would rest on how an expander fills
        // its window at the start. The inputs of blanks invite such matches.
        EXPECT_FALSE(reading.readsUnwritten);
        EXPECT_FALSE(reading.endsInsideItem);
        // Never larger than the same data as literals.
        EXPECT_LE(packed.size(), szdd::kHeaderSize + data.size() + (data.size() + 7) / 8);
    }
}

TEST(Pack, TheSavedCharacterRestoresTheNameThePackedFileStandsFor)
{
    // The packed name decides the letter case and the source name the character; 0 means that
    // there is none to record.
    const struct Case {
        const char* packed;
        const char* from;
        char saved;
    } cases[] = {
        {"MAIN.EX_", "MAIN.EXE", 'E'},
        {"MAIN.EX_", "main.exe", 'E'},  // in the case of the name on the medium
        {"main.ex_", "MAIN.EXE", 'e'},
        {"main.eX_", "main.exe", 'E'},  // the letter it follows counts
        {"DATA.12_", "data.12a", 'A'},  // no letter in the extension: the last letter before it
        {"A.12_", "A.123", '3'},
        {"SUB\\9.12_", "9.123", '3'}, // a folder's letters do not count
        {"README_", "README", 0},       // the '_' took no character's place
        {"README_", "readme", 0},
        {"X.C_", "X.C", 0},
        {"DATA.PA1_", "DATA.PA1", 0},   // a part expands to its temp name
        {"MAIN.EXE", "MAIN.EXE", 0},    // not a packed name
        {"MAIN.EX_", "", 0},
        {"X.DA_", "\xEA\xB0\x80", 0},  // not printable ASCII
        {"SETUP.EX_", "SETUP.EX_", '_'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SavedCharacter(c.packed, c.from), c.saved) << c.packed << " from " << c.from;
}

TEST(Pack, FindsTheMatchesThatMatter)
{
    // A run packs to one literal and a match per 16 bytes.
    const std::size_t items = 1 + 50000 / 16;
    // 50001 bytes are one literal and 3125 matches of two bytes, 3126 items under 391 flag bytes:
    // 1 + 6250 + 391 = 6642 after the header. 50000 divides by 16, so no shorter match is left
    // over.
    EXPECT_EQ(szdd::kHeaderSize + 1 + 2 * (items - 1) + (items + 7) / 8, PackString(std::string(50001, 'a')).size());
    // Bytes that repeat 4080 bytes back are found; 4081 back is out of reach.
    std::mt19937 random(11);
    std::string block(4080, '\0');
    for (char& byte : block)
        byte = static_cast<char>(random() & 0xFF);
    // Measured rather than calculated, as random bytes may hold a short match by chance.
    const std::size_t alone = PackString(block).size();
    // One match takes two bytes, and perhaps a new flag byte.
    EXPECT_LE(PackString(block + block.substr(0, 16)).size(), alone + 3);
    // The "x" moves the repeat to 4081 back. A match there would add about 4 bytes; 17 literals
    // and their flags add about 20, so 12 separates the two even with a few chance matches.
    EXPECT_GT(PackString(block + "x" + block.substr(0, 16)).size(), alone + 12);
}

class PackCommand : public HostFolderTest {
protected:
    PackCommand() : HostFolderTest("pack") {}
};

TEST_F(PackCommand, PacksAndExpandsBackByteForByte)
{
    for (const auto& [what, data] : Inputs()) {
        SCOPED_TRACE(what);
        // The names are the same for each input, so from the second round on both commands must
        // replace an existing output.
        Write("GAME.EXE", data);
        const ToolRun pack = RunTool({"pack", Path("GAME.EXE"), Path("GAME.EX_")});
        EXPECT_EQ(0, pack.status) << pack.output;
        EXPECT_EQ(PackString(data, 'E'), Read("GAME.EX_"));
        const ToolRun expand = RunTool({"expand", Path("GAME.EX_"), Path("OUT.EXE")});
        EXPECT_EQ(0, expand.status) << expand.output;
        EXPECT_EQ("", expand.output);
        EXPECT_TRUE(data == Read("OUT.EXE"));
    }
}

TEST_F(PackCommand, ExpandIsStricterThanThePlatform)
{
    // The explicit size keeps the closing zero byte, which means no saved character; without it
    // the string would end at the "A".
    const std::string header("SZDD\x88\xF0\x27\x33" "A\0", 10);
    auto length = [](std::uint32_t n) {
        return std::string{char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
    };
    // In the bodies, flag byte 07 has its three low bits set, marking three literals, so "abc"
    // expands to 3 bytes whatever length the header claims. The five unused bits have no items,
    // and the data may simply end there.
    const struct Case {
        const char* what;
        std::string file;
        int status;
        std::string message; // in what the tool printed, after the file's name
    } cases[] = {
        {"data ending before the length", header + length(5) + "\x07" "abc", 1, "' ends before the length in its header (3 of 5 bytes)"},
        {"data running past the length", header + length(2) + "\x07" "abc", 1, "' runs past the length in its header (3 bytes, the header says 2)"},
        {"an unknown method", std::string("SZDD\x88\xF0\x27\x33" "B\0", 10) + length(3) + "\x07" "abc", 1,
         "' is packed by an unknown method"},
        {"a file that is not packed", "plain text", 0, "' is not packed: copied unchanged"},
        {"exactly the length", header + length(3) + "\x07" "abc", 0, ""},
        {"one byte missing", header + length(1), 1, "' ends before the length in its header (0 of 1 byte)"},
        {"one byte too many", header + length(0) + "\x01" "a", 1, "' runs past the length in its header (1 byte, the header says 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("IN.DA_", c.file);
        // An output left by an earlier case that succeeded would spoil the check at the end of the
        // loop.
        fs::remove(Path("OUT.DAT"));
        const ToolRun run = RunTool({"expand", Path("IN.DA_"), Path("OUT.DAT")});
        EXPECT_EQ(c.status, run.status);
        // An empty message stands for silence, which a search could not show. The other messages
        // start with the quote that closes the file's name.
        if (c.message.empty())
            EXPECT_EQ("", run.output);
        else
            EXPECT_NE(std::string::npos, run.output.find(Path("IN.DA_") + c.message)) << run.output;
        // A refused file must leave no partial output behind.
        EXPECT_EQ(c.status == 0, fs::exists(Path("OUT.DAT")));
    }
}

TEST_F(PackCommand, FailuresNameTheFileAndUsageErrorsExitWithTwo)
{
    const ToolRun missingPack = RunTool({"pack", Path("MISSING"), Path("OUT_")});
    EXPECT_EQ(1, missingPack.status);
    EXPECT_NE(std::string::npos, missingPack.output.find("'" + Path("MISSING") + "'"));
    const ToolRun missingExpand = RunTool({"expand", Path("MISSING"), Path("OUT")});
    EXPECT_EQ(1, missingExpand.status);
    EXPECT_NE(std::string::npos, missingExpand.output.find("'" + Path("MISSING") + "'"));
    Write("IN", "data");
    // The input exists here, so the failure can only come from the output, whose folder is not
    // created.
    const ToolRun unwritable = RunTool({"pack", Path("IN"), Path("NO/SUCH/FOLDER/OUT_")});
    EXPECT_EQ(1, unwritable.status);
    EXPECT_NE(std::string::npos, unwritable.output.find("'" + Path("NO/SUCH/FOLDER/OUT_") + "'"));
    for (const char* command : {"pack", "expand"}) {
        // The second path spells the same file differently, so comparing the two strings would not
        // notice it.
        const ToolRun same = RunTool({command, Path("IN"), root + "/./IN"});
        EXPECT_EQ(1, same.status);
        EXPECT_NE(std::string::npos, same.output.find("are the same file")) << same.output;
        // Opening the output first would have emptied the input.
        EXPECT_EQ("data", Read("IN"));
    }
    EXPECT_EQ(2, RunTool({"pack", Path("IN")}).status);
    EXPECT_EQ(2, RunTool({"expand"}).status);
    EXPECT_EQ(0, RunTool({"pack", "--help"}).status);
    EXPECT_EQ(0, RunTool({"expand", "--help"}).status);
}

} // namespace
