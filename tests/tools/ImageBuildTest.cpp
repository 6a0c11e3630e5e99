// Floppy images as build writes them: every image read back holds exactly
// its disk's folder, a fill that mtools leaves short fails naming the file,
// a failed build leaves OUTDIR as it found it, and the images' bytes depend
// on the input and the options only (not on the maker's mtools settings,
// locale or time zone). Needs mtools.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/FatRoot.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/Shell.h"
#include "tools/update-media/build/Build.h"
#include "tools/update-media/format/DiskFormat.h"
#include "tools/update-media/image/FloppyImage.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/build/OutputFolder.h"
#include "tools/update-media/base/ScratchFolder.h"
#include "tools/update-media/image/TimeZone.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t NewYear2020 = 1577836800; // 2020-01-01 00:00:00 UTC

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file below a folder: relative name -> bytes.
std::map<std::string, std::string> Files(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadAll(entry.path().string());
    return files;
}


// A maker's project: programs, new files and a manifest in a fresh folder.
class ImageProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        Write("progs/Corvell.exe", Random(20000, 1));
        Write("progs/Brevant.bin", Random(70000, 2));
        options.programDirs = {root + "/progs"};
    }

    void Write(const std::string& name, const std::string& bytes, std::int64_t seconds = NewYear2020)
    {
        fs::create_directories(fs::path(root + "/" + name).parent_path());
        WriteHostFile(root + "/" + name, bytes, seconds, 0);
    }

    void Manifest(const std::string& files)
    {
        std::ofstream(root + "/m.txt") << "APPNAME = Sample Title\nREGISTRY = SampleApp\n" << files;
        options.manifest = root + "/m.txt";
    }

    void Build(const std::string& out)
    {
        options.outDir = root + "/" + out;
        std::ostringstream report, warnings;
        BuildMedia(options, report, warnings);
    }

    std::string BuildError(const std::string& out)
    {
        try {
            Build(out);
        } catch (const MediaError& error) {
            return error.message;
        }
        return "(no error)";
    }

    // Built as folders and as images: each image, read back, holds its
    // disk's folder exactly, and its root within the format's entries.
    void ExpectImagesHoldTheFolders()
    {
        options.images = false;
        Build("folders");
        options.images = true;
        Build("images");
        int disks = 0;
        for (; fs::exists(root + "/folders/disk" + std::to_string(disks + 1)); ++disks) {
            const std::string image = root + "/images/disk" + std::to_string(disks + 1) + ".img";
            ScratchFolder back;
            FloppyImage::Extract(image, back.Path());
            EXPECT_EQ(Files(back.Path()), Files(root + "/folders/disk" + std::to_string(disks + 1))) << image;
            EXPECT_LE(static_cast<int>(FatRoot(ReadAll(image)).size()), options.geometry.rootEntries) << image;
        }
        EXPECT_GE(disks, 1);
        EXPECT_FALSE(fs::exists(root + "/images/disk" + std::to_string(disks + 1) + ".img"));
    }

    ScratchFolder project;
    const std::string root = project.Path();
    BuildOptions options;
};

TEST_F(ImageProject, TwoHundredFifteenNamesWithAnApostropheFillTheRootAsPlanned)
{
    std::string manifest;
    for (int i = 0; i < 215; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "A'%03d.TXT", i);
        Write(std::string("new/") + name, "file " + std::to_string(i));
        manifest += std::string("no new/") + name + " > " + name + "\n";
    }
    Manifest(manifest);
    ExpectImagesHoldTheFolders();
}

TEST_F(ImageProject, AFolderWithAnApostropheBesideAFileThatFillsTheDisk)
{
    std::string manifest = "no new/IT'S00.WAV > SOUND\\IT'S00.WAV > SOUND\\IT'S00.WAV\n";
    Write("new/IT'S00.WAV", "it's");
    for (int i = 1; i <= 13; ++i) {
        const std::string name = "SND" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".WAV";
        Write("new/" + name, "sound " + std::to_string(i));
        manifest += "no new/" + name + " > SOUND\\" + name + " > SOUND\\" + name + "\n";
    }
    Write("new/big.dat", Random(2000000, 3));
    manifest += "no new/big.dat > BIG.DAT\n"; // cut to fill disk 1 to its last cluster
    Manifest(manifest);
    ExpectImagesHoldTheFolders();
}

TEST(ImageFill, AFileThatMcopyLeavesOutFailsTheFillNamingItWithMtoolsOwnWords)
{
    // SOUND takes 17 entries (the long name of IT'S00.WAV is one more),
    // two clusters: one more than a disk filled to the last cluster has.
    ScratchFolder work;
    const std::string folder = work.Path() + "/disk";
    fs::create_directories(folder + "/SOUND");
    const DiskFormat& format = *FindDiskFormat("1.44M");
    WriteHostFile(folder + "/SOUND/IT'S00.WAV", "x", NewYear2020, 0);
    for (int i = 1; i <= 13; ++i)
        WriteHostFile(folder + "/SOUND/SND" + std::to_string(i + 10) + ".WAV", "x", NewYear2020, 0);
    WriteHostFile(folder + "/FILL.DAT", std::string((format.geometry.Clusters() - 15) * format.geometry.clusterSize, 'f'), NewYear2020, 0);
    const std::string image = work.Path() + "/disk1.img";
    FloppyImage::Make(image, format, "FULL", 1, NewYear2020);
    try {
        FloppyImage::Fill(image, folder, NewYear2020);
        FAIL() << "the fill passed";
    } catch (const MediaError& error) {
        const std::string said = error.message;
        EXPECT_EQ(said.rfind(image + ": SOUND\\", 0), 0u) << said;
        EXPECT_NE(said.find(" is not on the image"), std::string::npos) << said;
        const auto words = said.find("; mtools said: ");
        ASSERT_NE(words, std::string::npos) << said;
        EXPECT_NE(said.substr(words), "; mtools said: nothing") << said;
    }

    // One file less, and the image holds the folder.
    fs::remove(folder + "/SOUND/SND23.WAV");
    FloppyImage::Make(image, format, "FULL", 1, NewYear2020);
    FloppyImage::Fill(image, folder, NewYear2020);
}

TEST(ImageFill, AFolderThatGrowsIntoTheDisksLastClusterIsReadBack)
{
    // The folders take their first clusters when they are made (A the
    // disk's first, SUB the second), the root's FILL.DAT those after them,
    // and SUB's 15 files (17 entries with '.' and '..') a second cluster:
    // the first free one, which is the disk's last when one cluster is
    // left and the one before it when two are.
    for (const std::uint64_t spare : {1u, 2u}) {
        SCOPED_TRACE("clusters left for SUB's second: " + std::to_string(spare));
        ScratchFolder work;
        const std::string folder = work.Path() + "/disk";
        fs::create_directories(folder + "/A");
        fs::create_directories(folder + "/SUB");
        const DiskFormat& format = *FindDiskFormat("1.44M");
        const std::uint64_t clusters = format.geometry.Clusters();
        for (int i = 10; i < 25; ++i)
            WriteHostFile(folder + "/SUB/F" + std::to_string(i) + ".DAT", "", NewYear2020, 0);
        WriteHostFile(folder + "/FILL.DAT", std::string((clusters - 2 - spare) * format.geometry.clusterSize, 'f'), NewYear2020, 0);
        const std::string image = work.Path() + "/disk1.img";
        FloppyImage::Make(image, format, "FULL", 1, NewYear2020);
        EXPECT_NO_THROW(FloppyImage::Fill(image, folder, NewYear2020));

        // The FAT (12-bit entries, after the boot sector) links SUB's first
        // cluster, 3, to the cluster that was free.
        const std::string bytes = ReadAll(image);
        const unsigned char* fat = reinterpret_cast<const unsigned char*>(bytes.data()) + 512;
        const unsigned link = (fat[4] | fat[5] << 8) >> 4;
        EXPECT_EQ(link, clusters + 2 - spare);
        ScratchFolder back;
        EXPECT_NO_THROW(FloppyImage::Extract(image, back.Path()));
        EXPECT_EQ(Files(back.Path()).size(), 16u);
    }
}

TEST_F(ImageProject, AFailedBuildLeavesTheOutputFolderAsItFoundIt)
{
    // mtools is not on PATH: the build fails after the disk folders are written.
    Write("new/a.txt", "a");
    Manifest("no new/a.txt > A.TXT\n");
    fs::create_directory(root + "/empty");
    const std::string tool = std::string(UPDATE_MEDIA) + " build " + root + "/m.txt ";
    for (const std::string out : {"empty", "missing", "not/yet/there"}) {
        std::string output;
        EXPECT_EQ(RunShell("PATH=/nonexistent " + tool + root + "/" + out + " --images --programs " + root + "/progs", &output), 1) << out;
        EXPECT_NE(output.find("mformat is not installed"), std::string::npos) << output;
    }
    EXPECT_TRUE(fs::is_empty(root + "/empty"));
    EXPECT_FALSE(fs::exists(root + "/missing"));
    EXPECT_FALSE(fs::exists(root + "/not"));
    for (auto& entry : fs::directory_iterator(root))
        EXPECT_EQ(entry.path().filename().string().find("update-media-"), std::string::npos) << entry.path();

    // Built well, into a folder that exists and one that does not.
    options.images = true;
    Build("empty");
    Build("not/yet/there");
    EXPECT_EQ(Files(root + "/empty").size(), 2u); // the image and the note
    EXPECT_EQ(Files(root + "/empty"), Files(root + "/not/yet/there"));
}

TEST(OutputFolder, WrittenAsideAndPutInPlaceOnlyWhenCommitted)
{
    ScratchFolder parent;
    const std::string empty = parent.Path() + "/empty", missing = parent.Path() + "/a/b/out";
    fs::create_directory(empty);
    for (const std::string& out : {empty, missing}) {
        {
            OutputFolder output(out);
            std::ofstream(output.Path() + "/disk1.img") << "image";
            EXPECT_EQ(output.Shown("cannot read " + output.Path() + "/disk1.img and " + output.Path()),
                      "cannot read " + out + "/disk1.img and " + out);
        } // not committed
        EXPECT_EQ(fs::exists(out), out == empty) << out;
        if (out == empty) {
            EXPECT_TRUE(fs::is_empty(out));
        }
        OutputFolder output(out);
        fs::create_directory(output.Path() + "/disk1");
        std::ofstream(output.Path() + "/disk1/A.TXT") << "a";
        output.Commit();
        EXPECT_EQ(Files(out), (std::map<std::string, std::string>{{"disk1/A.TXT", "a"}})) << out;
    }
    std::size_t entries = 0;
    for (auto& entry : fs::directory_iterator(parent.Path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2u) << "empty and a: no work folder is left";
}

// Two builds into one folder: the first to put its output in place wins;
// the other finds the folder no longer as it found it, refuses, and leaves
// the first one's output whole. Another build's work folder inside is not
// output; anything else is.
TEST(OutputFolder, TwoBuildsIntoOneFolderLeaveTheFirstOnesOutputWhole)
{
    ScratchFolder parent;
    const std::string empty = parent.Path() + "/empty", missing = parent.Path() + "/a/out";
    fs::create_directory(empty);
    for (const std::string& out : {empty, missing}) {
        {
            OutputFolder first(out), second(out);
            std::ofstream(first.Path() + "/disk1.img") << "first";
            std::ofstream(second.Path() + "/disk1.img") << "second";
            std::ofstream(second.Path() + "/disk2.img") << "second";
            first.Commit();
            try {
                second.Commit();
                ADD_FAILURE() << out << ": the second build's output was put in place too";
            } catch (const MediaError& error) {
                EXPECT_NE(std::string(error.message).find("the output folder changed while this build ran"),
                          std::string::npos)
                    << error.message;
            }
        } // the second build's work folder goes
        EXPECT_EQ(Files(out), (std::map<std::string, std::string>{{"disk1.img", "first"}})) << out;
    }
    // The near misses, into an empty folder: another build's work folder in
    // it (a folder named as one) is no output; a file or a folder of any
    // other name is.
    const std::pair<std::string, bool> found[] = {
        {"update-media-12345/", true}, {"update-media-12345", false}, {"update-media-/", false},
        {"update-media-12x/", false},  {"disk1.img", false},          {"notes/", false},
    };
    for (const auto& [name, placed] : found) {
        const std::string out = parent.Path() + "/near";
        fs::remove_all(out);
        fs::create_directory(out);
        OutputFolder output(out);
        std::ofstream(output.Path() + "/disk1.img") << "mine";
        if (name.back() == '/')
            fs::create_directory(out + "/" + name.substr(0, name.size() - 1));
        else
            std::ofstream(out + "/" + name) << "theirs";
        bool committed = true;
        try {
            output.Commit();
        } catch (const MediaError&) {
            committed = false;
        }
        EXPECT_EQ(committed, placed) << name;
        EXPECT_EQ(fs::exists(out + "/disk1.img") && ReadAll(out + "/disk1.img") == "mine", placed) << name;
    }
}

TEST_F(ImageProject, TheSameInputGivesTheSameImagesWhateverTheMakersSettings)
{
    // Long names (mixed case, an apostrophe, many alike) that the maker's own
    // mtools settings would write otherwise.
    Write("new/readme.txt", "readme");
    Write("new/its.txt", "it's", NewYear2020 + 3 * 3600 + 4 * 60 + 6);
    std::string manifest = "no new/readme.txt > ReadMe.txt\nno new/its.txt > IT'S.TXT\n";
    for (int i = 0; i < 12; ++i)
        manifest += "no new/readme.txt > LONG FILE NAME " + std::to_string(i) + ".TXT\n";
    Manifest(manifest);
    const std::string hostile = root + "/hostile";
    fs::create_directories(hostile);
    std::ofstream(hostile + "/.mtoolsrc") << "MTOOLS_NO_VFAT=1\nMTOOLS_NAME_NUMERIC_TAIL=0\nmtools_lower_case=1\ndefault_codepage=437\n";
    const std::string build = std::string(UPDATE_MEDIA) + " build " + root + "/m.txt --images --programs " + root + "/progs --disk 720K ";
    std::string output;
    ASSERT_EQ(RunShell("env -i PATH=\"$PATH\" TZ=UTC HOME=" + root + " LC_ALL=C " + build + root + "/plain", &output), 0) << output;
    ASSERT_EQ(RunShell("env -i PATH=\"$PATH\" TZ=America/New_York HOME=" + hostile + " MTOOLSRC=" + hostile +
                        "/.mtoolsrc MTOOLS_NO_VFAT=1 MTOOLS_NAME_NUMERIC_TAIL=0 MTOOLS_LOWER_CASE=1 DEFAULT_CODEPAGE=437 "
                        "MTOOLS_DIR_LEN=2 MTOOLS_NFATS=1 LC_ALL=POSIX " + build + root + "/hostile-home",
                    &output),
              0)
        << output;
    const std::string plain = ReadAll(root + "/plain/disk1.img");
    EXPECT_TRUE(plain == ReadAll(root + "/hostile-home/disk1.img")) << "~/.mtoolsrc, $MTOOLSRC, the environment or the zone changed the image";
    // The long names are there: the settings above would have dropped them.
    int longNames = 0;
    for (const FatRootEntry& entry : FatRoot(plain))
        longNames += entry.longNameEntries;
    EXPECT_EQ(longNames, 1 + 1 + 12 * 2 + 3) << "ReadMe.txt, IT'S.TXT, the long names, and the three programs";

    // The system-wide /etc/mtools.conf, swapped for a hostile one in a
    // mount namespace of the build's own: the machine's file stays as it is.
    if (RunShell("unshare -rm true") != 0)
        GTEST_SKIP() << "no user and mount namespaces here (unshare -rm): /etc/mtools.conf is not tried";
    ASSERT_EQ(RunShell("unshare -rm sh -c 'mount --bind " + hostile + "/.mtoolsrc /etc/mtools.conf && " + build + root + "/hostile-system'",
                    &output),
              0)
        << output;
    EXPECT_TRUE(plain == ReadAll(root + "/hostile-system/disk1.img")) << "/etc/mtools.conf changed the image";
}

TEST_F(ImageProject, FatTimesAreTheUsersLocalTimesAndTheNoteNamesTheirZone)
{
    Write("new/a.txt", "a", NewYear2020 + 3 * 3600 + 4 * 60 + 6); // 03:04:06 UTC
    Manifest("no new/a.txt > A.TXT\n");
    options.images = true;
    struct Case {
        const char* zone;
        std::uint16_t date, time; // of A.TXT on the image
    };
    const Case cases[] = {
        {"Asia/Seoul", 40 << 9 | 1 << 5 | 1, 12 << 11 | 4 << 5 | 3},
        {"UTC", 40 << 9 | 1 << 5 | 1, 3 << 11 | 4 << 5 | 3},
        {"America/New_York", 39 << 9 | 12 << 5 | 31, 22 << 11 | 4 << 5 | 3}, // from the system's database
    };
    for (const Case& c : cases) {
        options.timeZone = c.zone;
        Build(c.zone);
        const std::string out = root + "/" + c.zone;
        bool found = false;
        for (const FatRootEntry& entry : FatRoot(ReadAll(out + "/disk1.img"))) {
            if (entry.shortName != "A       TXT")
                continue;
            found = true;
            EXPECT_EQ(entry.time, c.time) << c.zone;
            EXPECT_EQ(entry.date, c.date) << c.zone;
        }
        EXPECT_TRUE(found) << c.zone;
        EXPECT_NE(ReadAll(out + "/disk-format.txt").find(std::string("\ntime-zone=") + c.zone + "\n"), std::string::npos) << c.zone;
        DiskGeometry geometry;
        std::string zone;
        ASSERT_TRUE(ReadDiskNote(out, geometry, &zone));
        EXPECT_EQ(zone, c.zone);
    }
}

// ---- files to read and the volume label -----------------------------------------

TEST_F(ImageProject, FilesToReadAreOnTheImagesOfTheirDisks)
{
    Write("new/movie.avi", Random(FloppyBytes, 3));
    Write("new/readme.txt", "read me first\r\n", NewYear2020 + 86400);
    Write("new/install.txt", "then this\r\n", NewYear2020 + 2 * 86400);
    Manifest("no new/movie.avi > MOVIE.AVI\nread new/readme.txt > README.TXT\nread disk 2 new/install.txt > Install.txt\n");
    ExpectImagesHoldTheFolders();
    for (const auto& [disk, name, bytes] : {std::tuple<int, std::string, std::string>{1, "README.TXT", "read me first\r\n"},
                                            {2, "Install.txt", "then this\r\n"}}) {
        ScratchFolder back;
        FloppyImage::Extract(root + "/images/disk" + std::to_string(disk) + ".img", back.Path());
        EXPECT_EQ(Files(back.Path())[name], bytes) << name;
    }
}

// The volume label's entries in an image's root: the label's own entry
// last, after any long-name entries mformat wrote for it.
std::vector<std::string> LabelEntries(const std::string& image)
{
    auto word = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(image[at]) | static_cast<unsigned char>(image[at + 1]) << 8); };
    const std::size_t root = static_cast<std::size_t>(word(14) + static_cast<unsigned char>(image[16]) * word(22)) * word(11);
    std::vector<std::string> entries; // the long-name entries since the last other entry
    for (unsigned i = 0; i < word(17) && image[root + 32 * i] != '\0'; ++i) {
        const unsigned char attributes = static_cast<unsigned char>(image[root + 32 * i + 11]);
        if (attributes == 0x0F || (attributes & 0x08) != 0)
            entries.push_back(image.substr(root + 32 * i, 11));
        if (attributes != 0x0F && (attributes & 0x08) != 0)
            return entries;
        if (attributes != 0x0F)
            entries.clear();
    }
    return {};
}

// A label is taken when mformat writes it into the label's one root entry
// as it is, and refused with the reason when it would change it: cut it,
// write it in capitals, give it a long name, or leave it out.
TEST(ImageLabel, TakenWhenTheLabelsOneEntryHoldsItAsGiven)
{
    struct Case {
        std::string label;
        std::string refusal; // empty: taken
        bool mformatKeepsIt;
    };
    const std::string classes = ": a volume label holds capitals, digits, blanks and !#$%&()-@_`{}~";
    std::vector<Case> cases = {
        {"ABCDEFGHIJK", "", true},
        {"ABCDEFGHIJKL", "is 12 bytes long: a volume label holds 11", false},
        {"A  B", "", true},
        {" AB", "starts with a blank, which a FAT entry's name must not", true},
        {"AB ", "ends in a blank, which the label's entry cannot keep: it is filled out with blanks", true},
        {"", "is empty", false},
        {"A\tB", "holds a control character" + classes, false},
        {"A\x7F" "B", "holds a control character" + classes, true},
        {"A\xC3\x89" "B", "holds a character outside ASCII" + classes, false}, // É: mformat writes it in code page 850
        {"A\xEA\xB0\x80" "B", "holds a character outside ASCII" + classes, false},
        {"AaB", "holds lower case, which mformat writes in capitals: give it in capitals", false},
        {"AzB", "holds lower case, which mformat writes in capitals: give it in capitals", false},
        {"abc", "holds lower case, which mformat writes in capitals: give it in capitals", false},
    };
    // Each character class at its edges: beside the capitals, the digits,
    // the lower case and the blank.
    for (const char c : std::string(" !#$%&()-09@AZ_`{}~"))
        cases.push_back({std::string("A") + c + "B", "", true});
    for (const char c : std::string("\"'*+,./:;<=>?[\\]^|"))
        cases.push_back({std::string("A") + c + "B", std::string("holds '") + c + "'" + classes, false});
    ScratchFolder work;
    const std::string image = work.Path() + "/label.img";
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.label + "'");
        EXPECT_EQ(FloppyImage::LabelProblem(c.label), c.refusal);
        if (c.label.empty() || c.label.size() > 11)
            continue;
        FloppyImage::Make(image, *FindDiskFormat("1.44M"), c.label, 1, NewYear2020);
        const std::vector<std::string> entries = LabelEntries(ReadAll(image));
        const bool kept = entries.size() == 1 && entries[0] == (c.label + std::string(11, ' ')).substr(0, 11);
        EXPECT_EQ(kept, c.mformatKeepsIt) << (entries.empty() ? std::string("no label") : entries.back());
    }
}

TEST_F(ImageProject, TheLabelGivenIsOnEveryImageAndInTheReport)
{
    Write("new/movie.avi", Random(FloppyBytes, 3));
    Manifest("no new/movie.avi > MOVIE.AVI\n");
    options.images = true;
    options.label = "MY DISK #1";
    options.outDir = root + "/out";
    std::ostringstream report, warnings;
    BuildMedia(options, report, warnings);
    for (int disk = 1; disk <= 2; ++disk) {
        const std::string image = ReadAll(root + "/out/disk" + std::to_string(disk) + ".img");
        EXPECT_EQ(image.substr(43, 11), "MY DISK #1 ") << disk; // the boot sector's copy
        EXPECT_EQ(LabelEntries(image), std::vector<std::string>{"MY DISK #1 "}) << disk;
    }
    EXPECT_NE(report.str().find(" (1.44M images, label MY DISK #1)\n"), std::string::npos) << report.str();

    options.label = "My Disk";
    EXPECT_EQ(BuildError("refused"), "the label 'My Disk' holds lower case, which mformat writes in capitals: give it in capitals");
    EXPECT_FALSE(fs::exists(root + "/refused"));
}

TEST(ImageBuildCommand, TheLabelOption)
{
    std::string output;
    const std::pair<const char*, const char*> refused[] = {
        {"--label", "--label needs a value"},
        {"--label UPDATE", "--label is the images' volume label: it goes with --images"},
        {"--one-dir --label UPDATE", "--label is the images' volume label: it goes with --images"},
        {"--images --label ABCDEFGHIJKL", "the label 'ABCDEFGHIJKL' is 12 bytes long: a volume label holds 11"},
        {"--images --label Update", "the label 'Update' holds lower case"},
    };
    for (const auto& [arguments, said] : refused) {
        EXPECT_EQ(RunShell(std::string(UPDATE_MEDIA) + " build m o " + arguments, &output), 2) << arguments;
        EXPECT_NE(output.find(said), std::string::npos) << arguments << ": " << output;
    }
    // A good label goes on to the build, which finds no manifest.
    EXPECT_EQ(RunShell(std::string(UPDATE_MEDIA) + " build /nonexistent/m.txt o --images --label ABCDEFGHIJK", &output), 1) << output;
    EXPECT_EQ(RunShell(std::string(UPDATE_MEDIA) + " build --help", &output), 0);
    EXPECT_NE(output.find("--label TEXT"), std::string::npos) << output;
}

TEST(ImageBuildCommand, TheTimeZoneOption)
{
    std::string output;
    EXPECT_EQ(RunShell(std::string(UPDATE_MEDIA) + " build m o --time-zone", &output), 2);
    EXPECT_NE(output.find("--time-zone needs a value"), std::string::npos) << output;
    EXPECT_EQ(RunShell(std::string(UPDATE_MEDIA) + " build --help", &output), 0);
    EXPECT_NE(output.find("--time-zone ZONE"), std::string::npos) << output;
}

} // namespace
