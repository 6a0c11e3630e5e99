// What a disk holds besides its files: the note of the disks read as a
// person may have edited it, the times that FAT holds (1980 to 2107 in the
// users' zone) refused outside them in every kind of build, and messages
// too long for their buffer cut at a character of UTF-8.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/FatRoot.h"
#include "tests/support/RandomBytes.h"
#include "tools/update-media/build/Build.h"
#include "tools/update-media/format/DiskFormat.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/ScratchFolder.h"
#include "tools/update-media/image/TimeZone.h"

namespace fs = std::filesystem;

namespace {

// ---- the note of the disks ------------------------------------------------------

struct NoteCase {
    std::string text;
    // Holds only the start of the expected message, from the text after the file's path and its
    // colon, so a row may stop as soon as its reason is clear.
    std::string problem; // empty: read
};

// Puts the text into a folder of its own as the note, has it read into geometry and zone, and
// returns what was refused: the message without its leading path and colon, or an empty string
// when the note was read. A refusal thus begins with the line number, as in "3: root-entries is
// ...".
std::string ReadNote(const std::string& text, DiskGeometry& geometry, std::string& zone)
{
    ScratchFolder folder;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. Binary mode keeps the CR LF and BOM bytes of the cases as they are.
    std::ofstream(folder.Path() + "/" + DiskNoteName, std::ios::binary) << text;
    try {
        EXPECT_TRUE(ReadDiskNote(folder.Path(), geometry, &zone));
    } catch (const MediaError& error) {
        const std::string said = error.message;
        const std::string prefix = folder.Path() + "/" + DiskNoteName + ":";
        EXPECT_EQ(said.rfind(prefix, 0), 0u) << said;
        return said.substr(prefix.size());
    }
    return std::string();
}

TEST(DiskNote, ReadAsAPersonMayHaveEditedIt)
{
    const std::string layout = "data-bytes=730112\nroot-entries=112\ncluster-bytes=1024\n";
    const NoteCase read[] = {
        {"format=720K\n" + layout + "time-zone=UTC\n", ""},
        {"format=720K\r\ndata-bytes=730112\r\nroot-entries=112\r\ncluster-bytes=1024\r\ntime-zone=UTC\r\n", ""}, // CR LF
        {"\xEF\xBB\xBF# note\r\n" + layout + "time-zone=UTC", ""},                                            // a BOM, no last line end
        {"  \n\t\n data-bytes = 730112 \n\troot-entries=\t112\ncluster-bytes=1024   \n  # a comment\ntime-zone = UTC\n\n", ""},
    };
    for (const NoteCase& c : read) {
        // Fresh variables for each note, so a value left by the note before cannot make a missing
        // one look read.
        DiskGeometry geometry;
        std::string zone;
        EXPECT_EQ(ReadNote(c.text, geometry, zone), "") << c.text;
        EXPECT_EQ(geometry.bytes, 730112u) << c.text;
        EXPECT_EQ(geometry.rootEntries, 112) << c.text;
        EXPECT_EQ(geometry.clusterSize, 1024u) << c.text;
        EXPECT_EQ(zone, "UTC") << c.text;
    }
    // A note written before there was a zone: the users' zone.
    DiskGeometry geometry;
    std::string zone;
    EXPECT_EQ(ReadNote(layout, geometry, zone), "");
    EXPECT_EQ(zone, "Asia/Seoul");
}

TEST(DiskNote, AValueOutOfRangeIsRefusedNamingItsLine)
{
    const std::string rest = "cluster-bytes=512\n";
    auto note = [&](const std::string& entries, const std::string& bytes = "4194304") {
        return "# a note\ndata-bytes=" + bytes + "\nroot-entries=" + entries + "\n" + rest;
    };
    // Limits are tried in pairs, the last value taken beside the first refused. Four clusters of
    // 1024 bytes make 4096, so 4096 is read and 4095 is not. Where cluster-bytes is 66048,
    // data-bytes is 266240, more than the 264192 that four such clusters need, so only the cluster
    // size can be at fault. A missing key has no line to name, so its message goes on with a blank
    // after the colon instead of a number.
    const NoteCase cases[] = {
        {note("4"), ""},
        {note("3"), "3: root-entries is '3', which is not 4 to 65536"},
        {note("65536"), ""},
        {note("65537"), "3: root-entries is '65537', which is not 4 to 65536"},
        {note("4294967520"), "3: root-entries is '4294967520', which is not 4 to 65536"}, // 224 once wrapped
        {note("224", "2048"), ""},
        {note("224", "2047"), "2: data-bytes is '2047', which is not 2048 to 999999999999"},
        {note("224", "999999999999"), ""},
        {note("224", "1000000000000"), "2: data-bytes is '1000000000000', which is not 2048 to 999999999999"},
        {note("224", "99999999999999999999999"), "2: data-bytes is '99999999999999999999999', which is not"},
        {note("224", "-1"), "2: data-bytes is '-1', which is not"},
        {"data-bytes=4096\nroot-entries=16\ncluster-bytes=1024\n", ""},
        {"data-bytes=4095\nroot-entries=16\ncluster-bytes=1024\n", "1: data-bytes (4095) is less than four clusters of 1024 bytes"},
        {"data-bytes=4096\nroot-entries=16\ncluster-bytes=511\n", "3: cluster-bytes is '511', which is not 512 to 65536, a multiple of 512"},
        {"data-bytes=4096\nroot-entries=16\ncluster-bytes=513\n", "3: cluster-bytes is '513', which is not"},
        {note("224") + "root-entries=16\n", "5: root-entries is given twice (also on line 3)"},
        {note("224") + "colour=blue\n", "5: not a line of update-media's note of the disks"},
        {note("224") + "data-bytes\n", "5: not a line"},
        {note("224") + "time-zone=\n", "5: the time zone '' is not the name of one"},
        {note("224") + "time-zone=Asia/Seoul KST\n", "5: the time zone 'Asia/Seoul KST' is not the name of one"},
        {"data-bytes=4096\ncluster-bytes=512\n", " the note of the disks gives no root-entries"},
        {note(""), "3: root-entries is '', which is not 4 to 65536"},
        {note("224", "2048 "), ""}, // blanks around a value go
        {note("224", "20 48"), "2: data-bytes is '20 48', which is not"},
        {"data-bytes=4096\nroot-entries\ncluster-bytes=512\n", "2: not a line of update-media's note of the disks"}, // a key without '='
        {"data-bytes=262144\nroot-entries=16\ncluster-bytes=65536\n", ""},
        {"data-bytes=266240\nroot-entries=16\ncluster-bytes=66048\n", "3: cluster-bytes is '66048', which is not 512 to 65536"},
        {note("224") + "time-zone=Asia/\xEC\x84\x9C\xEC\x9A\xB8\n", "5: the time zone 'Asia/"}, // 서울: not ASCII
        {note("224") + "time-zone=UTC\ntime-zone=UTC\n", "6: time-zone is given twice (also on line 5)"},
        {"format=720K\n" + note("224") + "format=720K\n", "6: format is given twice (also on line 1)"},
    };
    for (const NoteCase& c : cases) {
        DiskGeometry geometry;
        std::string zone;
        const std::string said = ReadNote(c.text, geometry, zone);
        // An empty problem needs its own comparison: every string starts with the empty string, so
        // the prefix test below would let a refusal pass. With position 0, rfind looks at the
        // start of the message only.
        if (c.problem.empty())
            EXPECT_EQ(said, "") << c.text;
        else
            EXPECT_EQ(said.rfind(c.problem, 0), 0u) << c.text << "\n gave: " << said;
    }
}

// ---- the times a disk holds --------------------------------------------------------

TEST(UsersZone, LocalTimesAndTheYearsThatFatHolds)
{
    const TimeZone seoul("Asia/Seoul");
    const TimeZone utc("UTC");
    // A zone that none of the first objects use, so a Describe that fell back on the process's own
    // TZ would give New York's hours and fail.
    setenv("TZ", "America/New_York", 1);
    EXPECT_EQ(seoul.Describe(0), "1970-01-01 09:00:00 (Asia/Seoul)");
    EXPECT_EQ(utc.Describe(0), "1970-01-01 00:00:00 (UTC)");
    // One second before the epoch: negative times must count backwards and not be taken as errors
    // or huge values.
    EXPECT_EQ(TimeZone::Utc().Describe(-1), "1969-12-31 23:59:59 (UTC)");
    EXPECT_EQ(TimeZone("Europe/Berlin").Describe(0), "1970-01-01 01:00:00 (Europe/Berlin)"); // from the system's database
    // 1593561600 is 2020-07-01 00:00:00 UTC. New York is four hours behind in summer, hence 20:00
    // on the day before; its winter offset of five hours would give 19:00.
    EXPECT_EQ(TimeZone("America/New_York").Describe(1593561600), "2020-06-30 20:00:00 (America/New_York)"); // summer time
    EXPECT_STREQ(std::getenv("TZ"), "America/New_York") << "the maker's own TZ is put back";
    // TZ belongs to the whole process, so it is removed before other tests run.
    unsetenv("TZ");

    const std::int64_t fat1980 = 315532800;  // 1980-01-01 00:00:00 UTC
    const std::int64_t past2107 = 4354819200; // 2108-01-01 00:00:00 UTC
    // Seoul is nine hours ahead, so its 1980 begins 32400 seconds before that of UTC, at
    // 315500400, and its 2107 ends as much earlier. The lower limit is itself held; the upper one
    // is the first second that is not.
    const std::pair<std::int64_t, bool> seoulEdges[] = {
        {fat1980 - 9 * 3600 - 1, false}, {fat1980 - 9 * 3600, true}, {past2107 - 9 * 3600 - 1, true}, {past2107 - 9 * 3600, false}};
    for (const auto& edge : seoulEdges)
        EXPECT_EQ(seoul.FatHolds(edge.first), edge.second) << seoul.Describe(edge.first);
    const std::pair<std::int64_t, bool> utcEdges[] = {{fat1980 - 1, false}, {fat1980, true}, {past2107 - 1, true}, {past2107, false}};
    for (const auto& edge : utcEdges) {
        EXPECT_EQ(utc.FatHolds(edge.first), edge.second) << utc.Describe(edge.first);
        EXPECT_EQ(TimeZone::Utc().FatHolds(edge.first), edge.second) << edge.first;
    }

    // Some of these could name something real on the system, such as the full path of a zone's
    // file or the folder Asia, yet are still refused: only the name of a zone counts, exactly as
    // written, without a blank at its end.
    for (const char* name : {"Asia/Seol", "", "../../../etc/passwd", "/usr/share/zoneinfo/UTC", "Asia", "Asia/Seoul "}) {
        try {
            TimeZone zone(name);
            ADD_FAILURE() << "'" << name << "' was taken";
        } catch (const MediaError& error) {
            EXPECT_NE(std::string(error.message).find(std::string("no time zone '") + name + "'"), std::string::npos) << error.message;
        }
    }
}

// A build of one new file dated at a time of its own, in every kind of build.
class DatedBuild : public ::testing::Test {
protected:
    // The programs are dated 2020-01-01 UTC, well within FAT's years in both zones used, so a
    // refusal can only come from the date of new.txt. The manifest names that file on its third
    // line, which is where the "m.txt:3:" of the messages comes from.
    void SetUp() override
    {
        WriteHostFile(root + "/Corvell.exe", Random(3000, 1), 1577836800, 0);
        WriteHostFile(root + "/Brevant.bin", Random(7000, 2), 1577836800, 0);
        std::ofstream(root + "/m.txt") << "APPNAME = T\nREGISTRY = R\nno new.txt > NEW.TXT\n";
        options.manifest = root + "/m.txt";
        options.programDirs = {root};
    }

    // Dates new.txt, builds in the given mode and returns the message of the refusal, or an empty
    // string if the build went through. "folders" is the mode with neither flag set.
    // options.outDir keeps the folder of the latest build, where a caller can look for its output.
    std::string Build(const std::string& mode, const std::string& zone, std::int64_t newTime)
    {
        WriteHostFile(root + "/new.txt", "new", newTime, 0);
        options.images = mode == "images";
        options.oneDir = mode == "one-dir";
        options.timeZone = zone;
        // A new folder for each build, so the check below cannot trip over the output of an
        // earlier one.
        options.outDir = root + "/out" + std::to_string(++builds);
        std::ostringstream report, warnings;
        try {
            BuildMedia(options, report, warnings);
        } catch (const MediaError& error) {
            // A refused build must not leave even its output folder behind.
            EXPECT_FALSE(fs::exists(options.outDir)) << mode;
            return error.message;
        }
        return std::string();
    }

    // Must stay declared before root: members are initialised in this order, and root takes its
    // path from project.
    ScratchFolder project;
    const std::string root = project.Path();
    BuildOptions options;
    int builds = 0;
};

TEST_F(DatedBuild, ANewFileDatedOutsideTheYearsOfFatIsRefusedInEveryMode)
{
    const std::int64_t fat1980 = 315532800, past2107 = 4354819200;
    struct Case {
        const char* zone;
        std::int64_t time;
        const char* refusal; // the time as the message gives it; nullptr: built
    };
    // The same instant, nine hours before 1980 in UTC, is built for Seoul and refused for UTC,
    // where it is still 15:00 on the last day of 1979.
    const Case cases[] = {
        {"Asia/Seoul", fat1980 - 9 * 3600, nullptr},
        {"Asia/Seoul", fat1980 - 9 * 3600 - 1, "1979-12-31 23:59:59 (Asia/Seoul)"},
        {"Asia/Seoul", past2107 - 9 * 3600 - 1, nullptr},
        {"Asia/Seoul", past2107 - 9 * 3600, "2108-01-01 00:00:00 (Asia/Seoul)"},
        {"Asia/Seoul", 0, "1970-01-01 09:00:00 (Asia/Seoul)"}, // a build made with times of 0
        {"UTC", fat1980, nullptr},
        {"UTC", fat1980 - 9 * 3600, "1979-12-31 15:00:00 (UTC)"}, // the zone decides
        {"UTC", past2107 - 1, nullptr},
    };
    for (const char* mode : {"folders", "one-dir", "images"}) {
        for (const Case& c : cases) {
            const std::string said = Build(mode, c.zone, c.time);
            if (c.refusal == nullptr) {
                EXPECT_EQ(said, "") << mode << " " << c.time;
                continue;
            }
            EXPECT_EQ(said, root + "/m.txt:3: " + root + "/new.txt is dated " + c.refusal +
                                ", which a FAT disk cannot hold (its times run from 1980 to 2107 in local time): "
                                "give the file a time within those years")
                << mode;
        }
    }
    // The programs too.
    WriteHostFile(root + "/Brevant.bin", Random(7000, 2), 0, 0);
    // new.txt is dated 2020 again here, so the program rewritten with time 0 is the only file at
    // fault. Its message starts with the program's own path, not with a line of the manifest.
    EXPECT_EQ(Build("folders", "Asia/Seoul", 1577836800).rfind(root + "/Brevant.bin: the program is dated 1970-01-01 09:00:00", 0), 0u);
}

TEST_F(DatedBuild, TheEdgesOfFatLandOnTheImageAsTheirLocalTimes)
{
    const std::int64_t fat1980 = 315532800, past2107 = 4354819200;
    // FAT packs a date as years since 1980, month and day from bits 9, 5 and 0, and a time as
    // hours, minutes and half seconds from bits 11, 5 and 0. The last second of 2107 therefore
    // gives 127 years and, as 59 halves to 29, reads back as 58 seconds.
    const struct {
        std::int64_t time;
        std::uint16_t date, clock;
    } edges[] = {
        {fat1980 - 9 * 3600, 0 << 9 | 1 << 5 | 1, 0},                            // 1980-01-01 00:00:00
        {past2107 - 9 * 3600 - 1, 127 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29}, // 2107-12-31 23:59:58
    };
    for (const auto& edge : edges) {
        // Stops the test on a refusal, since there would be no image to read.
        ASSERT_EQ(Build("images", "Asia/Seoul", edge.time), "");
        std::ifstream in(options.outDir + "/disk1.img", std::ios::binary);
        const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bool found = false;
        for (const FatRootEntry& entry : FatRoot(image)) {
            // A directory entry holds the name without its dot, padded with blanks to eight
            // characters and three.
            if (entry.shortName == "NEW     TXT") {
                found = true;
                EXPECT_EQ(entry.date, edge.date) << edge.time;
                EXPECT_EQ(entry.time, edge.clock) << edge.time;
            }
        }
        // Without this, an image lacking the file would pass, as the loop would compare nothing.
        EXPECT_TRUE(found);
    }
}

// ---- messages --------------------------------------------------------------------

TEST(MediaErrorText, ALongMessageIsCutAtACharacterOfUtf8AndMarked)
{
    // 2047 bytes is the longest text kept whole; the last case below, one byte longer, is the
    // first to be cut.
    const std::string room(2047, 'x');
    EXPECT_EQ(std::string(MediaError("%s", room.c_str()).message), room) << "a text that fits is whole";
    const std::string korean = "\xED\x95\x9C"; // three bytes
    // The mark takes 6 of the 2047 bytes and "reason first: " 14, leaving 2027 for the text. After
    // a lead of 0, 1 or 2 letters that is 2027, 2026 or 2025 bytes of three-byte characters, so 2,
    // 1 or 0 bytes of a begun character must go.
    for (std::size_t lead = 0; lead < 3; ++lead) {
        // The cut falls on each byte of a character in turn.
        std::string text = std::string(lead, 'a');
        while (text.size() < 3000)
            text += korean;
        const std::string said = MediaError("reason first: %s", text.c_str()).message;
        EXPECT_LE(said.size(), 2047u);
        // At most two bytes are given up, the most that an unfinished character of three bytes can
        // have.
        EXPECT_GE(said.size(), 2047u - 2);
        // The arithmetic below takes the mark's 6 bytes off the end, so the test stops here if the
        // mark is not there.
        ASSERT_EQ(said.substr(said.size() - 6), " [...]");
        // What is left between the lead and the mark: Korean characters only, so its length
        // divides by three exactly when none was split.
        const std::string kept = said.substr(std::string("reason first: ").size() + lead, said.size() - 6 - 14 - lead);
        EXPECT_EQ(kept.size() % 3, 0u) << "a character was split";
        EXPECT_EQ(said.rfind("reason first: " + std::string(lead, 'a') + korean, 0), 0u);
    }
    const std::string over(2048, 'y');
    const std::string said = MediaError("%s", over.c_str()).message;
    // One byte too many costs seven of the text: 2041 are kept, and the mark fills the message up
    // to 2047 again.
    EXPECT_EQ(said, std::string(2047 - 6, 'y') + " [...]");
}

} // namespace
