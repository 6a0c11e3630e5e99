// Times and zones of a set: dates from March 2100 on, which mcopy reads a
// day late, go onto images and are read back with exactly that allowance;
// the users' zone that build noted is found beside a disk however the disk
// is named, so that disks reports it and the files' times as build wrote
// them. Needs mtools.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/MakersProject.h"
#include "tests/support/Shell.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/ScratchFolder.h"
#include "tools/update-media/build/Build.h"
#include "tools/update-media/image/FloppyImage.h"
#include "tools/update-media/image/TimeZone.h"
#include "tools/update-media/set/MediaSet.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t Day = 86400;
constexpr std::int64_t Sep2024 = 1725278400;       // 2024-09-02 12:00:00 UTC
constexpr std::int64_t Feb28Of2100 = 4107499200;   // 2100-02-28 12:00:00 UTC
constexpr std::int64_t March2100 = 4107542400;     // 2100-03-01 00:00:00 UTC
constexpr std::int64_t LateFeb28Of2100 = 4107528000; // 2100-02-28 20:00:00 UTC: 2100-03-01 05:00 in Seoul
constexpr std::int64_t March2099 = 4076049600;     // 2099-03-01 12:00:00 UTC
constexpr std::int64_t June2101 = 4147070400;      // 2101-06-01 12:00:00 UTC

TEST(ImageTimes, ReadBackAllowsTheDayThatMcopyAddsFromMarch2100AndNothingElse)
{
    struct Case {
        const char* zone;
        std::int64_t written;
        std::int64_t read;
        bool same;
    };
    const Case cases[] = {
        {"UTC", Sep2024, Sep2024, true},
        {"UTC", Sep2024, Sep2024 + 2, false}, // FAT keeps even seconds
        {"UTC", Sep2024 + 1, Sep2024, true},  // an odd one it does not
        {"UTC", Sep2024, Sep2024 + Day, false},
        {"UTC", March2099, March2099 + Day, false},
        {"UTC", Feb28Of2100, Feb28Of2100 + Day, false}, // the last day that mcopy reads right
        {"UTC", Feb28Of2100, Feb28Of2100, true},
        {"UTC", March2100, March2100 + Day, true},
        {"UTC", March2100, March2100, true}, // an mcopy that reads it right
        {"UTC", March2100, March2100 + 2 * Day, false},
        {"UTC", March2100, March2100 - Day, false},
        {"UTC", March2100, March2100 + Day + 2, false},
        {"UTC", March2100 + 1, March2100 + Day, true},
        {"UTC", June2101, June2101 + Day, true},
        {"UTC", LateFeb28Of2100, LateFeb28Of2100 + Day, false}, // still February in UTC
        {"Asia/Seoul", LateFeb28Of2100, LateFeb28Of2100 + Day, true}, // March in Seoul
        {"Asia/Seoul", Feb28Of2100, Feb28Of2100 + Day, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloppyImage::ReadBackAsWritten(TimeZone(c.zone), c.written, c.read), c.same)
            << c.zone << ": " << TimeZone(c.zone).Describe(c.written) << " read as " << TimeZone(c.zone).Describe(c.read);
}

// A set built for users in UTC: as floppy images and as disk folders.
class UtcSet : public MakersProject {
protected:
    void SetUp() override
    {
        Write("progs/Corvell.exe", "MZ launcher", Sep2024);
        Write("progs/Brevant.bin", "MZ engine", Sep2024);
        options.programDirs = {root + "/progs"};
        options.timeZone = "UTC";
    }

    std::string Build(const std::string& files, const std::string& out, bool images)
    {
        options.images = images;
        return BuildError("APPNAME = T\nREGISTRY = A\n" + files, out);
    }
};

// mcopy writes these dates right and reads those from March 2100 a day
// late: build's read-back of the images takes them, in both zones.
TEST_F(UtcSet, FilesDatedAroundMarch2100GoOntoImages)
{
    Write("new/feb", "feb", Feb28Of2100);
    Write("new/march", "march", March2100);
    Write("new/late", "late", LateFeb28Of2100);
    Write("new/later", "later", June2101);
    const std::string files = "no new/feb > FEB.TXT\nno new/march > MARCH.TXT\nno new/late > LATE.TXT\nno new/later > LATER.TXT\n";
    for (const char* zone : {"UTC", "Asia/Seoul"}) {
        options.timeZone = zone;
        EXPECT_EQ(Build(files, std::string("images-") + (zone[0] == 'U' ? "utc" : "seoul"), true), "(no error)") << zone;
    }
}

TEST_F(UtcSet, TheNoteIsFoundBesideTheDiskHoweverItIsNamed)
{
    ASSERT_EQ(Build("", "set", false), "(no error)");
    const std::string set = root + "/set";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{set}, set},
        {{set + "/disk1"}, set},
        {{set + "/disk1/"}, set},
        {{set + "/disk1/."}, set},
        {{set + "//disk1//"}, set},
        {{set + "/disk1", set + "/disk1"}, set},
    };
    for (const auto& [dirs, folder] : cases)
        EXPECT_EQ(fs::path(MediaSet::NoteFolder(dirs)).lexically_normal(), fs::path(folder).lexically_normal()) << dirs[0];
}

// disks reports the users' zone of the note and gives each file the time
// of its new file, whether it is given the set, its disk 1 (with a slash
// or without, or as "." from within it) or the image of disk 1.
TEST_F(UtcSet, DisksReportsTheZoneOfTheNoteAndTheNewFilesTimes)
{
    Write("new/a", "a", Sep2024);
    Write("new/b", "b", Sep2024 + 3600);
    const std::string files = "no new/a > A.TXT\nno new/b > B.TXT\n";
    ASSERT_EQ(Build(files, "images", true), "(no error)");
    ASSERT_EQ(Build(files, "folders", false), "(no error)");
    const std::pair<const char*, const char*> cases[] = {
        // where the command runs (below root), and the SET it is given
        {".", "images"},         {".", "images/disk1.img"}, {"images", "disk1.img"},  {".", "folders"},
        {".", "folders/disk1"},  {".", "folders/disk1/"},   {"folders/disk1", "."},   {"folders", "disk1/"},
    };
    for (const auto& [where, set] : cases) {
        SCOPED_TRACE(std::string(where) + ": " + set);
        fs::remove_all(root + "/out");
        std::string output;
        ASSERT_EQ(RunShell("cd '" + root + "/" + where + "' && " + UPDATE_MEDIA + " disks --json " + set + " '" + root + "/out'", &output), 0)
            << output;
        EXPECT_NE(output.find("\"timeZone\": \"UTC\""), std::string::npos) << output;
        EXPECT_EQ(HostWriteTime(root + "/out/start/A.TXT").seconds, Sep2024);
        EXPECT_EQ(HostWriteTime(root + "/out/1/B.TXT").seconds, Sep2024 + 3600);
    }
}

} // namespace
