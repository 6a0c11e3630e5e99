// Refusals of build that no other test reaches, each with its near misses:
// a value with a control character, a folder line's install folder that
// code page 949 cannot write, and a disk too small for what disk 1 must hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/MakersProject.h"
#include "tests/support/RandomBytes.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/manifest/Manifest.h"

namespace fs = std::filesystem;

namespace {

class Refusals : public MakersProject {
protected:
    void SetUp() override
    {
        Write("progs/Corvell.exe", std::string(512, 'L'));
        Write("new/a.txt", "a");
        options.programDirs = {root + "/progs"};
    }

    std::string ManifestError(const std::string& text)
    {
        try {
            ParseManifest(text, "m.txt", root);
        } catch (const MediaError& error) {
            return error.message;
        }
        return "(no error)";
    }

};

TEST_F(Refusals, AValueWithAControlCharacter)
{
    const std::pair<std::string, bool> cases[] = {
        {"A\x01" "B", true}, {"A\x1F" "B", true}, {"A\tB", true}, // a tab inside; around the value it is dropped
        {"A B", false},      {"A~B", false},      {"\tA B\t", false},
    };
    for (const auto& [value, refused] : cases) {
        const std::string said = ManifestError("APPNAME = " + value + "\nREGISTRY = R\nno new/a.txt\n");
        EXPECT_EQ(said, refused ? "m.txt:1: the value of APPNAME holds a control character" : "(no error)") << value;
        EXPECT_EQ(ManifestError("APPNAME = T\nREGISTRY = R\nMODE = " + value + "\nno new/a.txt\n") != "(no error)", refused) << value;
    }
}

TEST_F(Refusals, AFolderLinesInstallFolderThatCodePage949CannotWrite)
{
    const std::pair<std::string, std::string> cases[] = {
        {"\xF0\x9F\x98\x80", "m.txt:3: the install folder '\xF0\x9F\x98\x80' is not UTF-8 or holds a character that code page 949 cannot write"},
        {"A\\\xF0\x9F\x98\x80\\", "the install folder 'A\\\xF0\x9F\x98\x80' is not UTF-8"},
        {"\xFF", "the install folder '\xFF' is not UTF-8"},
        {"\xED\x95\x9C", "(no error)"}, // 한
        {"A\\\xED\x95\x9C\\", "(no error)"},
    };
    for (const auto& [folder, said] : cases) {
        const std::string error = ManifestError("APPNAME = T\nREGISTRY = R\nno new/* > " + folder + "\n");
        EXPECT_NE(error.find(said), std::string::npos) << folder << "\n gave: " << error;
    }
}

// Disk 1 holds the launcher, the engine and the info file before any file
// of the update, which may go onto the next disks: a disk of four clusters
// holds programs of two and a cluster's room for the info file, and no
// cluster more.
TEST_F(Refusals, ADiskTooSmallForWhatDisk1MustHold)
{
    options.geometry = DiskGeometry{4 * 512, 224};
    Write("progs/Brevant.bin", std::string(1024, 'E'));
    EXPECT_EQ(BuildError("APPNAME = T\nREGISTRY = R\nno new/a.txt\n"), "(no error)");
    EXPECT_TRUE(fs::exists(root + "/out/disk2/a.txt"));
    Write("progs/Brevant.bin", std::string(1025, 'E'));
    const std::string said = BuildError("APPNAME = T\nREGISTRY = R\nno new/a.txt\n");
    EXPECT_EQ(said.rfind("Corvell.fix (", 0), 0u) << said; // the programs went first
    EXPECT_NE(said.find(" bytes) does not fit on disk 1 beside the other files that disk 1 must hold"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(root + "/out"));
}

} // namespace

namespace {

// A file that must be cut, whose part names the engine would take for
// devices (COM gives COM1 on the medium and in the temp folder; a packed
// LPT_ gives LPT1 in the temp folder), is refused naming them when the
// maker gave that medium name; build gives a name of its own in place of an
// install name's COM or LPT. A name whose parts are plain is cut, and a
// file that fits one disk lies whole.
TEST_F(Refusals, AFileWhosePartsWouldBeDevicesIsNotCut)
{
    Write("progs/Brevant.bin", std::string(512, 'E'));
    Write("new/big", Random(2000000, 4));
    Write("new/small", "small");
    const std::string devices = "it cannot be split: its parts would be named ";
    const std::pair<std::string, std::string> cases[] = {
        {"no new/big > X.DAT > COM\n", "m.txt:3: COM does not fit an empty disk, and " + devices + "COM1, COM2, ..., which Windows takes for devices"},
        {"no new/big > X.DAT > lpt\n", devices + "lpt1, lpt2, ..."},
        {"yes new/big > X.DAT > LPT_\n", devices + "LPT1_, LPT2_, ... (LPT1, LPT2, ... in the temp folder)"},
        {"no new/big > COM\n", "(no error)"}, // a name of build's own on the medium
        {"yes new/big > SUB\\LPT\n", "(no error)"},
        {"no new/big > COM.DAT\n", "(no error)"},
        {"no new/big > COMX\n", "(no error)"},
        {"no new/big > CO\n", "(no error)"},
        {"no new/big > X.DAT > LPT0\n", "(no error)"}, // LPT01 is no device
        {"no new/small > COM\n", "(no error)"},        // whole, never cut
        {"no new/big > X.DAT > " + std::string(226, 'A') + ".DAT\n", "(no error)"}, // a long name's parts are plain
    };
    for (const auto& [manifest, said] : cases) {
        const std::string error = BuildError("APPNAME = T\nREGISTRY = R\n" + manifest);
        if (said == "(no error)") {
            EXPECT_EQ(error, said) << manifest;
            const std::string info = ReadHostFile(root + "/out/disk1/Corvell.fix");
            for (const char* device : {":COM>", ":COM_>", ":LPT>", ":LPT_>"})
                EXPECT_EQ(info.find(device), std::string::npos) << manifest << info;
        } else
            EXPECT_NE(error.find(said), std::string::npos) << manifest << " gave: " << error;
    }
}

} // namespace
