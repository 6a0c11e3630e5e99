// The one reader of a set: the names of markers, disk folders and images,
// decided as the engine finds a marker (checked against the engine's own
// file test natively), the media of a set as verify, check and disks read
// them, and the disks laid out one folder a disk.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/Format.h"
#include "common/Paths.h"
#include "engine/io/FileTests.h"
#include "tests/support/Shell.h"
#include "tests/support/TestFolder.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/Progress.h"
#include "tools/update-media/set/DiskNames.h"
#include "tools/update-media/set/MediaSet.h"

namespace fs = std::filesystem;

namespace {

struct NameCase {
    std::string name;
    long long disk; // -1: none
};

// Marker names at their near-misses on both sides.
const NameCase Markers[] = {
    {"disk1.fix", 1},
    {"DISK1.FIX", 1},          // names compare without regard to case
    {"Disk12.Fix", 12},
    {"disk0.fix", 0},          // the info file's 0:X is on disk 0
    {"disk2147483647.fix", 2147483647},
    {"disk01.fix", -1},        // %d writes no leading zero
    {"disk00.fix", -1},
    {"disk2147483648.fix", -1}, // past the numbers the engine reads
    {"disk99999999999.fix", -1},
    {"disk1.fix ", -1},        // a blank is part of the host's name
    {" disk1.fix", -1},
    {"disk1.fix.", -1},
    {"disk1.fix.txt", -1},
    {"disk1.fixx", -1},
    {"disk1.fi", -1},
    {"disk1fix", -1},
    {"disk1 .fix", -1},
    {"disk 1.fix", -1},
    {"disk-1.fix", -1},
    {"disk+1.fix", -1},
    {"disk1x.fix", -1},
    {"disk1.2.fix", -1},
    {"disk.fix", -1},
    {"xdisk1.fix", -1},
    {"dis1.fix", -1},
    // Letters as Windows folds them: the dotless i's capital is I; the
    // dotted capital I and full-width letters and digits are other letters.
    {u8"d\u0131sk1.fix", 1},
    {u8"D\u0130SK1.FIX", -1},
    {u8"\uFF44isk1.fix", -1},
    {u8"disk\uFF11.fix", -1},
    {"disk1.fix\xFF", -1},     // not UTF-8: no name the engine gives
};

const NameCase Folders[] = {
    {"disk1", 1}, {"DISK2", 2}, {"disk0", 0}, {"disk2147483647", 2147483647}, {"disk01", -1}, {"disk2147483648", -1},
    {"disk1 ", -1}, {"disk", -1}, {"disk-1", -1}, {"disk1.fix", -1}, {"disks1", -1}, {"1", -1},
};

const NameCase Images[] = {
    {"disk1.img", 1}, {"DISK3.IMG", 3}, {"disk2.Img", 2}, {"disk0.img", 0}, {"disk01.img", -1}, {"disk1.img.bak", -1},
    {"disk1.ima", -1}, {"disk1img", -1}, {"disk1.img ", -1}, {"disk1", -1}, {".img", -1}, {"disk1.fix.img", -1},
};

bool IsAscii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

TEST(DiskNames, MarkersAsTheEngineFindsThem)
{
    TestFolder folder;
    const std::string drive = folder.Drive('M');
    for (const NameCase& c : Markers) {
        SCOPED_TRACE("'" + c.name + "'");
        EXPECT_EQ(DiskNames::Marker(c.name), c.disk);
        // The engine's own test on a folder that holds the name alone (the
        // stand-in folds ASCII letters only, so other names are left out).
        if (!IsAscii(c.name))
            continue;
        fs::remove_all(drive);
        fs::create_directories(drive);
        std::ofstream(drive + "/" + c.name) << "";
        const std::size_t digit = c.name.find_first_of("0123456789");
        if (digit == std::string::npos)
            continue; // no number to ask for
        const std::string number = c.name.substr(digit, c.name.find_first_not_of("0123456789", digit) - digit);
        if (number.size() > 10 || std::stoll(number) > 2147483647)
            continue; // the engine never asks for such a disk
        char markerName[32], marker[PathSize];
        FormatText(markerName, sizeof markerName, "disk%d.fix", static_cast<int>(std::stoll(number)));
        JoinPath(marker, "M:", markerName);
        EXPECT_EQ(FileExists(marker), c.disk >= 0);
    }
}

TEST(DiskNames, FoldersAndImagesOfASet)
{
    for (const NameCase& c : Folders)
        EXPECT_EQ(DiskNames::Folder(c.name), c.disk) << "'" << c.name << "'";
    for (const NameCase& c : Images)
        EXPECT_EQ(DiskNames::Image(c.name), c.disk) << "'" << c.name << "'";
}

class SetReader : public ::testing::Test {
protected:
    void SetUp() override { root = folder.Drive('C'); }

    void Write(const std::string& name, const std::string& bytes = std::string())
    {
        fs::create_directories(fs::path(root + "/" + name).parent_path());
        std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    }

    std::string Read(const std::string& dir, std::string* error = nullptr)
    {
        try {
            Progress progress;
            const MediaSet set({root + "/" + dir}, progress);
            std::string media;
            for (const Medium& medium : set.Media()) {
                media += fs::path(medium.folder).filename().string() + ":";
                for (const int disk : medium.markers)
                    media += " " + std::to_string(disk);
                media += "; ";
            }
            return media;
        } catch (const MediaError& failure) {
            if (error != nullptr)
                *error = failure.message;
            return "refused";
        }
    }

    TestFolder folder;
    std::string root;
};

TEST_F(SetReader, DiskFoldersByTheMarkerRuleWithTheInfoFileFirst)
{
    Write("set/disk1/disk1.fix");
    Write("set/DISK2/Corvell.fix", "APPNAME=T\r\n");
    Write("set/DISK2/DISK2.FIX");
    Write("set/DISK2/disk02.fix");
    Write("set/disk03/disk3.fix");  // a leading zero: no disk folder
    Write("set/disk3 /disk3.fix");  // nor with a blank
    Write("set/notes/disk4.fix");
    Write("set/disk-format.txt", "format=1.44M\n");
    EXPECT_EQ(Read("set"), "DISK2: 2; disk1: 1; ");
    // A folder of disk 1 alone, or one holding the info file and every marker.
    Write("one/Corvell.fix", "APPNAME=T\r\n");
    Write("one/disk1.fix");
    Write("one/Disk2.Fix");
    EXPECT_EQ(Read("one"), "one: 1 2; ");
}

TEST_F(SetReader, WhatIsNoSet)
{
    struct Case {
        std::string dir;
        std::string said;
    } const cases[] = {
        {"missing", "missing: no such folder"},
        {"empty", "empty: holds no Corvell.fix: give the folder of disk 1, a folder with disk1, disk2, ... folders"},
        {"zeros", "zeros: holds no Corvell.fix: give the folder of disk 1"},
        {"noinfo", "noinfo: no disk folder holds Corvell.fix"},
        {"both", "both: holds both disk folders (disk1) and disk images (disk1.img): keep one kind in it"},
    };
    fs::create_directories(root + "/empty");
    Write("zeros/disk01/Corvell.fix");
    Write("noinfo/disk1/disk1.fix");
    Write("both/disk1/Corvell.fix");
    Write("both/disk1.img");
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Read(c.dir, &error), "refused") << c.dir;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
}

// check and verify find the same disk 1 (check once took disk01 for a disk
// folder, which verify did not).
TEST_F(SetReader, CheckAndVerifyReadTheSameSet)
{
    Write("set/disk01/Corvell.fix", "APPNAME=Zero\r\nREGISTRY=R\r\n1:A.TXT\r\n");
    Write("set/disk01/disk1.fix");
    Write("set/disk01/A.TXT", "a");
    Write("set/disk01/Corvell.exe", "MZ");
    Write("set/disk01/Brevant.bin", "MZ");
    std::string output;
    EXPECT_EQ(RunShell(std::string(UPDATE_MEDIA) + " check " + root + "/set", &output), 1);
    EXPECT_NE(output.find("holds no Corvell.fix"), std::string::npos) << output;
    EXPECT_EQ(RunShell(std::string(UPDATE_MEDIA) + " verify " + root + "/set", &output), 1);
    EXPECT_NE(output.find("holds no Corvell.fix"), std::string::npos) << output;

    fs::rename(root + "/set/disk01", root + "/set/Disk1");
    EXPECT_EQ(RunShell(std::string(UPDATE_MEDIA) + " check " + root + "/set", &output), 0) << output;
    EXPECT_NE(output.find("Zero"), std::string::npos) << output;
    EXPECT_EQ(RunShell(std::string(UPDATE_MEDIA) + " verify --any-size " + root + "/set", &output), 0) << output;
}

// update-media disks: folder/N holds what the engine finds as disk N,
// folder/start the medium the update starts from, with the files' times.
TEST_F(SetReader, DisksLaidOutOneFolderADisk)
{
    Write("set/disk1/Corvell.fix", "1:A.TXT\r\n2:B.TXT\r\n3:C.TXT\r\n");
    Write("set/disk1/disk1.fix");
    Write("set/disk1/A.TXT", "a");
    Write("set/disk2/disk2.fix");
    Write("set/disk2/disk3.fix"); // one medium, two disks
    Write("set/disk2/SUB/B.TXT", "b");
    Write("set/disk2/C.TXT", "c");
    const auto time = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(root + "/set/disk2/SUB/B.TXT", time);

    std::string output;
    const std::string tool = std::string(UPDATE_MEDIA) + " disks ";
    ASSERT_EQ(RunShell(tool + "--json " + root + "/set " + root + "/out", &output), 0) << output;
    EXPECT_EQ(output, "{\"start\": \"" + root + "/out/start\", \"disks\": {\"1\": \"" + root + "/out/1\", \"2\": \"" + root +
                          "/out/2\", \"3\": \"" + root + "/out/3\"}, \"timeZone\": \"Asia/Seoul\", \"tz\": \"KST-9\"}\n");
    for (const char* disk : {"2", "3"}) {
        EXPECT_TRUE(fs::exists(root + "/out/" + disk + "/disk3.fix")) << disk;
        EXPECT_EQ(fs::last_write_time(root + "/out/" + disk + "/SUB/B.TXT"), time) << disk;
    }
    EXPECT_TRUE(fs::exists(root + "/out/start/A.TXT"));
    EXPECT_FALSE(fs::exists(root + "/out/start/C.TXT"));

    // The folder must be new or empty, and outside the set.
    EXPECT_EQ(RunShell(tool + root + "/set " + root + "/out", &output), 1);
    EXPECT_NE(output.find("out: is not a new or empty folder"), std::string::npos) << output;
    EXPECT_EQ(RunShell(tool + root + "/set " + root + "/set/disk2/x", &output), 1);
    EXPECT_NE(output.find("lies within the set's"), std::string::npos) << output;
    EXPECT_EQ(RunShell(tool + "--json " + root + "/nothing " + root + "/out2", &output), 1);
    EXPECT_EQ(output.rfind("{\"error\": ", 0), 0u) << output;
    EXPECT_EQ(RunShell(tool + root + "/set", &output), 2);
}

} // namespace
