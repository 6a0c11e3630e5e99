// The planner against mtools: for every floppy format, a set that the
// planner fills to its last cluster, or its root folder to its last entry,
// goes onto an image that mformat made, and one cluster or entry more does
// not. Needs mtools (scripts/install-deps installs it).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/update-media/format/DiskFormat.h"
#include "tools/update-media/format/DiskPlan.h"
#include "tools/update-media/image/FloppyImage.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/ScratchFolder.h"

namespace fs = std::filesystem;

// Test names show the format's name.
void PrintTo(const DiskFormat& format, std::ostream* out) { *out << format.name; }

namespace {

struct File {
    std::string path; // backslashes, as the planner takes it
    std::uint64_t size;
};

// Counts the files as the planner does, writes them into a fresh folder and
// tries them on a fresh image of the format; true when mcopy took them all.
class Trial {
public:
    explicit Trial(const DiskFormat& format) : format(format), disk(format.geometry) {}

    void Add(const std::string& path, std::uint64_t size)
    {
        ASSERT_TRUE(disk.Fits(path, size)) << path;
        disk.Add(path, size);
        files.push_back({path, size});
    }
    const FatDisk& Disk() const { return disk; }

    bool FitsTheImage(const File& extra = File{}) const
    {
        ScratchFolder work;
        const std::string content = work.Path() + "/disk";
        fs::create_directory(content);
        std::vector<File> all = files;
        if (!extra.path.empty())
            all.push_back(extra);
        for (const File& file : all) {
            std::string host = file.path;
            std::replace(host.begin(), host.end(), '\\', '/');
            const fs::path path = fs::path(content) / host;
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << std::string(file.size, 'x');
        }
        const std::string image = work.Path() + "/disk.img";
        FloppyImage::Make(image, format, "SAMPLE TITL", 0x12345678, 1577880000);
        EXPECT_EQ(fs::file_size(image), format.rawBytes);
        try {
            FloppyImage::Fill(image, content, 1577880000);
        } catch (const MediaError& error) {
            said = error.message;
            return false;
        }
        return true;
    }

    mutable std::string said; // what mtools said when it refused

private:
    const DiskFormat& format;
    FatDisk disk;
    std::vector<File> files;
};

class FloppyFormat : public ::testing::TestWithParam<DiskFormat> {};

TEST_P(FloppyFormat, ADiskFullToItsLastClusterFitsAndOneClusterMoreDoesNot)
{
    const DiskFormat& format = GetParam();
    const std::uint64_t cluster = format.geometry.clusterSize;
    Trial trial(format);
    // Names as build writes them: markers and programs in mixed case, a
    // folder whose long names take several entries each and several
    // clusters of entries, and a file cut to the byte.
    trial.Add("disk1.fix", 0);
    trial.Add("Corvell.exe", 20000);
    trial.Add("Brevant.bin", 70001);
    trial.Add("Corvell.fix", 300);
    for (int i = 0; i < 20; ++i) // 20 x 4 entries
        trial.Add("SOUND\\A LONG FILE NAME NUMBER " + std::to_string(i + 10) + ".WAV", 3 * cluster / 2);
    trial.Add("SOUND\\DEEP\\VOICE.DAT", 1);
    for (int i = 0; i < 13; ++i) // SOUND: 96 entries, its last cluster full at 512 and 1024 bytes a cluster
        trial.Add("SOUND\\S" + std::to_string(i) + ".DAT", 0);
    const std::int64_t room = trial.Disk().Room("FILL.DA1");
    ASSERT_GT(room, 0);
    trial.Add("FILL.DA1", static_cast<std::uint64_t>(room));
    EXPECT_EQ(trial.Disk().UsedBytes(), format.geometry.Clusters() * cluster) << "the planner says the disk is full";
    EXPECT_TRUE(trial.FitsTheImage()) << trial.said;

    EXPECT_FALSE(trial.Disk().Fits("MORE.DAT", 1));
    EXPECT_FALSE(trial.FitsTheImage(File{"MORE.DAT", 1})) << "one cluster more still fitted";
    // SOUND's last cluster of entries is full: an empty file there needs a cluster.
    EXPECT_FALSE(trial.Disk().Fits("SOUND\\MORE.DAT", 0));
    EXPECT_FALSE(trial.FitsTheImage(File{"SOUND\\MORE.DAT", 0})) << "a folder grew without a cluster";
}

TEST_P(FloppyFormat, ARootFullToItsLastEntryFitsAndOneEntryMoreDoesNot)
{
    const DiskFormat& format = GetParam();
    Trial trial(format);
    // The volume label takes one entry; long names take more than one.
    trial.Add("A LONG NAME FOR A FILE.TXT", 5); // 3 entries
    trial.Add("Corvell.exe", 100);               // 2 entries
    trial.Add("SOUND\\VOICE.DAT", 1);            // a folder: 1 entry in the root
    for (int i = 0; trial.Disk().RootEntriesUsed() < format.geometry.rootEntries; ++i)
        trial.Add("F" + std::to_string(i) + ".DAT", i % 3 == 0 ? 0 : 700);
    EXPECT_EQ(trial.Disk().RootEntriesUsed(), format.geometry.rootEntries);
    EXPECT_TRUE(trial.FitsTheImage()) << trial.said;

    EXPECT_FALSE(trial.Disk().Fits("MORE.DAT", 0));
    EXPECT_FALSE(trial.FitsTheImage(File{"MORE.DAT", 0})) << "one entry more still fitted";
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, FloppyFormat, ::testing::ValuesIn(DiskFormats()),
                         [](const ::testing::TestParamInfo<DiskFormat>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return "F" + name;
                         });

TEST(FloppyImage, TheLabelIsTheApplicationsNameInPlainAscii)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Sample Title", "SAMPLE TITL"}, {"Zema", "ZEMA"},    {"a.b+c", "A_B_C"},
        {"  Paint  ", "PAINT"},           {"", "UPDATE"},     {"\xC7\xD1\xB1\xDB", "UPDATE"}, // code page 949
        {"It's Mine", "IT_S MINE"},       {"A^B", "A_B"},     {"A~B-C_D", "A~B-C_D"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloppyImage::Label(c.first), c.second) << c.first;
}

// The planner keeps one root entry for the label: whatever the name,
// mformat writes the label into that one entry, as it is.
TEST(FloppyImage, TheLabelTakesOneRootEntryWhateverTheName)
{
    const DiskFormat& format = *FindDiskFormat("1.44M");
    ScratchFolder work;
    const std::string image = work.Path() + "/disk.img";
    std::string marks; // every printable character but letters and digits
    for (char c = ' '; c <= '~'; ++c)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            marks += c;
    for (std::size_t at = 0; at < marks.size(); at += 9) {
        const std::string name = "a" + marks.substr(at, 9) + "b";
        const std::string label = FloppyImage::Label(name);
        FloppyImage::Make(image, format, label, 0x12345678, 1577880000);
        std::ifstream in(image, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t root = (1 + 2 * 9) * 512; // after the boot sector and two FATs of 9 sectors
        EXPECT_EQ(bytes[root + 11], 0x08) << "the first root entry is not the label of '" << name << "'";
        EXPECT_EQ(bytes.substr(root, 11), (label + "           ").substr(0, 11)) << name;
        EXPECT_EQ(bytes[root + 32], '\0') << "the label of '" << name << "' (" << label << ") takes a second root entry";
    }
}

} // namespace
