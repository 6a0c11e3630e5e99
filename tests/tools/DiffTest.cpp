// update-media diff: a manifest made from an installed release and a new one,
// what it refuses and warns of, and the manifest read back and built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/RandomBytes.h"
#include "tools/update-media/build/Build.h"
#include "tools/update-media/diff/FileComparer.h"
#include "tools/update-media/manifest/Manifest.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/diff/MediumNameChooser.h"
#include "tools/update-media/base/ScratchFolder.h"
#include "tools/update-media/diff/TreeDiff.h"

namespace fs = std::filesystem;

namespace {

// Y2020 must stay even: a disk keeps times to two seconds, so Y2020 + 1 falls back to Y2020 and
// Y2020 + 2 is the next time it can tell apart. With an odd value the cases built on these offsets
// would swap their results.
constexpr std::int64_t Y2020 = 1577836800; // 2020-01-01 00:00:00 UTC, an even second

// A file that cannot be opened reads as an empty string, not as an error, so a missing manifest
// shows up as an empty list of file lines in the comparison that follows.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// For the shell: in single quotes.
std::string Quoted(const std::string& text)
{
    // Nothing can be escaped inside single quotes, so a quote in the text closes the string, adds
    // an escaped quote and opens the string again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The lines of a manifest that name files.
std::vector<std::string> FileLines(const std::string& manifest)
{
    // Only lines that start with "auto " and its blank are kept, in the order of the manifest.
    // Lines such as APPNAME and REGISTRY are dropped, so tests can compare the files without the
    // keys.
    std::vector<std::string> lines;
    std::istringstream in(manifest);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 5, "auto ") == 0)
            lines.push_back(line);
    return lines;
}

// Two releases side by side: ROOT/old and ROOT/new.
class DiffProject : public ::testing::Test {
protected:
    // A file of a release ("old/DATA/A.DAT"), with its last-write time.
    void Write(const std::string& path, const std::string& bytes, std::int64_t seconds = Y2020, std::int32_t nanoseconds = 0)
    {
        // The path is relative to the test's folder and its parent folders are made on the way, so
        // writing new/fresh/a.dat also creates the folder new/fresh. A test that needs OLD to have
        // that folder must make it there itself.
        const std::string full = root + "/" + path;
        fs::create_directories(fs::path(full).parent_path());
        WriteHostFile(full, bytes, seconds, nanoseconds);
    }
    // The same file in both releases.
    void Both(const std::string& path, const std::string& bytes)
    {
        // Both copies get the default time, so they agree in size, bytes and date, and diff has
        // nothing to bring or to warn of.
        Write("old/" + path, bytes);
        Write("new/" + path, bytes);
    }
    // For a folder that has to exist without a file in it, above all in OLD, where its absence
    // would turn the files of NEW below it into refusals.
    void Folder(const std::string& path) { fs::create_directories(root + "/" + path); }

    // Runs "update-media diff ARGS" in ROOT; the keys are added unless
    // plain. Standard output and error are kept apart.
    int Diff(const std::string& args, bool plain = false)
    {
        // Running in ROOT lets tests write and expect short paths such as old/a.txt. ARGS goes to
        // the shell unquoted on purpose, since some tests pass quotes and $(printf ...) in it. The
        // two output files lie beside old and new, outside both releases, so the walk never meets
        // them.
        const std::string command = "cd " + Quoted(root) + " && " + UPDATE_MEDIA + " diff " + args +
                                    (plain ? "" : " --appname 'Sample Title' --registry SampleApp") + " >" + Quoted(root + "/stdout") +
                                    " 2>" + Quoted(root + "/stderr");
        // std::system gives a wait status, not the exit code. A run that did not end by exiting
        // becomes -1 below, which matches no code that a test expects.
        const int status = std::system(command.c_str());
        out = ReadAll(root + "/stdout");
        err = ReadAll(root + "/stderr");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The file lines of the manifest written with -o m.txt.
    std::vector<std::string> Lines()
    {
        // EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that has a result. After a failed run m.txt is read all the same, and may be
        // missing or left from an earlier run.
        EXPECT_EQ(Diff("old new -o m.txt"), 0) << err;
        return FileLines(ReadAll(root + "/m.txt"));
    }
    // Searches the standard error of the last Diff alone, as each run replaces err. Any part of a
    // message will do, so an EXPECT_FALSE with a short text rules out more than one with a long
    // text.
    bool Said(const std::string& text) const { return err.find(text) != std::string::npos; }
    // Builds the manifest m.txt into media with the programs in progs; its report.
    std::string Build()
    {
        // Calls the builder in this process instead of through the shell. m.txt must have been
        // written by an earlier Diff or Lines, and the programs by Write into progs. An exception
        // fails the test, and the report written so far is still returned.
        BuildOptions options;
        options.manifest = root + "/m.txt";
        options.outDir = root + "/media";
        options.programDirs = {root + "/progs"};
        std::ostringstream report, warnings;
        EXPECT_NO_THROW(BuildMedia(options, report, warnings)) << warnings.str();
        return report.str();
    }

    // Must stay above root: members are initialised in the order of their declaration, and root
    // takes its value from scratch. gtest makes a new fixture for each test, so no test sees the
    // files of another.
    ScratchFolder scratch;
    const std::string root = scratch.Path();
    std::string out, err;
};

TEST_F(DiffProject, BringsAddedAndChangedFilesAndLeavesOutTheSameBytesWhateverTheirTimes)
{
    Both("same.txt", "same");
    Write("old/retimed.txt", "bytes", Y2020);
    Write("new/retimed.txt", "bytes", Y2020 + 86400);
    Write("old/older-same.txt", "bytes", Y2020 + 86400);
    Write("new/older-same.txt", "bytes", Y2020);
    Write("old/resized.txt", "short");
    Write("new/resized.txt", "longer", Y2020 + 10);
    // The same length and a different last byte: only reading the files can tell these two apart,
    // while resized.txt above already differs in size.
    Write("old/rewritten.txt", "abcd");
    Write("new/rewritten.txt", "abce", Y2020 + 10);
    Write("new/added.txt", "new");
    Both("sub/kept.dat", "kept");
    Write("new/sub/added.dat", "new", Y2020 + 10);
    Write("old/removed.txt", "gone");
    // The folder is to be reported in one line, with its files counted at any depth: a.txt and
    // deep/b.txt make 2.
    Write("old/gone/a.txt", "gone");
    Write("old/gone/deep/b.txt", "gone");

    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "auto new/added.txt > added.txt",
                           "auto new/resized.txt > resized.txt",
                           "auto new/rewritten.txt > rewritten.txt",
                           "auto new/sub/added.dat > sub\\added.dat",
                       }));
    EXPECT_TRUE(Said("old/removed.txt is not in NEW: the update cannot remove it")) << err;
    EXPECT_TRUE(Said("old/gone/ (2 files) is not in NEW: the update cannot remove it")) << err;
    EXPECT_FALSE(Said("retimed")) << err;
    EXPECT_FALSE(Said("older-same")) << err; // the same bytes: never asked about
    // The 4 the same are same.txt, retimed.txt, older-same.txt and sub/kept.dat. The 3 in OLD
    // alone are removed.txt and the two files below gone/, counted one by one here though the
    // folder has a single warning.
    EXPECT_EQ(out, "wrote m.txt: 4 files (2 added, 2 changed); 4 the same, 3 in OLD alone\n");
}

TEST_F(DiffProject, PathsComeInTheirByteOrderWithSlashesBetweenFolders)
{
    // OLD needs these three folders, or the files of NEW inside them would be refused and the
    // order could not be seen.
    Folder("old/a");
    Folder("old/b");
    Folder("old/\xED\x95\x9C"); // 한
    for (const char* name : {"a0", "a/b", "a.txt", "a-b", "B.txt", "b/Z", "b/a", "\xED\x95\x9C/x", "\xED\x95\x9C.txt"})
        Write(std::string("new/") + name, name);
    // Whole paths are compared, not the names folder by folder: '-' is 0x2D, '.' 0x2E, '/' 0x2F
    // and '0' 0x30. Sorting the names of one folder and then descending would put a/b before a-b,
    // since "a" is the shorter name. Capitals come first, as 'B' is 0x42 and 'a' 0x61.
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "auto new/B.txt > B.txt",
                           "auto new/a-b > a-b",
                           "auto new/a.txt > a.txt", // '.' before '/'
                           "auto new/a/b > a\\b",
                           "auto new/a0 > a0", // '/' before '0'
                           "auto new/b/Z > b\\Z",
                           "auto new/b/a > b\\a",
                           "auto new/\xED\x95\x9C.txt > \xED\x95\x9C.txt",
                           "auto new/\xED\x95\x9C/x > \xED\x95\x9C\\x",
                       }));
}

TEST_F(DiffProject, AFileInAFolderThatOldLacksIsRefusedOrLeftOut)
{
    Folder("old/empty");
    Write("new/empty/x.dat", "into a folder OLD has"); // near miss: the folder exists, empty
    Write("new/fresh/a.dat", "a");
    Write("new/fresh/deep/b.dat", "b");
    Write("new/other/c.dat", "c");
    Write("new/z.dat", "z");
    // Refusals give exit code 1, and the walk does not stop at the first: both fresh/ and other/
    // are named in this one run.
    EXPECT_EQ(Diff("old new -o m.txt"), 1);
    EXPECT_TRUE(Said("new/fresh/ is a folder that OLD lacks: the engine makes no folders, so its 2 files cannot be installed")) << err;
    EXPECT_TRUE(Said("new/other/ is a folder that OLD lacks")) << err;
    EXPECT_FALSE(Said("new/fresh/deep")) << err; // the folder is named once
    // Problems are counted by folder, not by file: three files lie in new folders, but fresh/
    // holds two of them, which leaves 2.
    EXPECT_TRUE(Said("(2 problems); no manifest written")) << err;
    EXPECT_FALSE(fs::exists(root + "/m.txt"));

    EXPECT_EQ(Diff("old new -o m.txt --skip-new-folders"), 0) << err;
    EXPECT_EQ(FileLines(ReadAll(root + "/m.txt")),
              (std::vector<std::string>{"auto new/empty/x.dat > empty\\x.dat", "auto new/z.dat > z.dat"}));
    // One line a folder, with its number of files; --verbose names each file.
    EXPECT_TRUE(Said("new/fresh/ is a folder that OLD lacks: left out with its 2 files, as the engine makes no folders (--verbose names each)\n"))
        << err;
    EXPECT_TRUE(Said("new/other/ is a folder that OLD lacks: left out with its 1 file,")) << err;
    EXPECT_FALSE(Said("is left out: its folder")) << err;
    EXPECT_EQ(Diff("old new -o m.txt --skip-new-folders --verbose"), 0) << err;
    for (const char* file : {"new/fresh/a.dat", "new/fresh/deep/b.dat", "new/other/c.dat"})
        EXPECT_TRUE(Said(std::string(file) + " is left out: its folder")) << file << "\n" << err;
    // With --verbose the lines for each file take the place of the folder's summary line, so the
    // same files are not reported twice.
    EXPECT_FALSE(Said("left out with its")) << err;
    EXPECT_EQ(Diff("old new -o m.txt --verbose"), 2) << err; // it names what --skip-new-folders leaves out
    EXPECT_TRUE(Said("--verbose names each file that --skip-new-folders leaves out")) << err;
}

TEST_F(DiffProject, AnEmptyNewFolderIsAWarningAlone)
{
    Folder("old");
    // Two folders, one in the other and neither with a file. Only the upper one is expected in the
    // warning, and the exit code stays 0, since no file is lost.
    Folder("new/nothing/inside");
    Write("new/a.txt", "a");
    EXPECT_EQ(Diff("old new"), 0) << err;
    EXPECT_TRUE(Said("new/nothing/ is a folder that OLD lacks, with no files: the update cannot make it")) << err;
}

TEST_F(DiffProject, AChangedFileNotLaterThanTheInstalledOneAsADiskKeepsItIsWarned)
{
    struct Case {
        const char* name;
        std::int64_t oldSeconds;
        std::int32_t oldNanoseconds;
        std::int64_t newSeconds;
        std::int32_t newNanoseconds;
        bool asked;
    };
    // The new time is rounded down to an even second before it is compared. For
    // later-by-one-odd.dat, Y2020 + 1.999999999 becomes Y2020, which is not later than Y2020, so
    // the user is asked. For old-fraction-above.dat, Y2020 + 3 becomes Y2020 + 2, still one
    // nanosecond before the installed file.
    const Case cases[] = {
        {"later-by-two.dat", Y2020, 0, Y2020 + 2, 0, false},
        {"later-by-one-odd.dat", Y2020, 0, Y2020 + 1, 999999999, true}, // the disk keeps Y2020
        {"later-by-one-even.dat", Y2020 + 1, 0, Y2020 + 2, 0, false},
        {"same-time.dat", Y2020, 0, Y2020, 0, true},
        {"older.dat", Y2020 + 100, 0, Y2020, 0, true},
        {"old-fraction-below.dat", Y2020 + 1, 500000000, Y2020 + 2, 0, false},
        {"old-fraction-above.dat", Y2020 + 2, 1, Y2020 + 3, 0, true},
    };
    for (const Case& c : cases) {
        // "old" and "new" have the same length, so every pair is found to differ by its bytes, and
        // the times decide nothing but the warning.
        Write(std::string("old/") + c.name, "old", c.oldSeconds, c.oldNanoseconds);
        Write(std::string("new/") + c.name, "new", c.newSeconds, c.newNanoseconds);
    }
    // The warning keeps no file out: all seven are brought, those the user will be asked about
    // among them.
    EXPECT_EQ(Lines().size(), std::size(cases));
    for (const Case& c : cases)
        EXPECT_EQ(Said(std::string("new/") + c.name + " is dated"), c.asked) << c.name << "\n" << err;
    // Y2020 is midnight in UTC, which the message shows as 09:00 in Seoul, nine hours ahead.
    EXPECT_TRUE(Said("new/same-time.dat is dated 2020-01-01 09:00:00 (Asia/Seoul) as a disk keeps it (to two seconds), "
                     "not later than the installed old/same-time.dat of 2020-01-01 09:00:00 (Asia/Seoul): the user will be "
                     "asked before it is replaced"))
        << err;
}

TEST(DiffTimes, ADiskKeepsEvenSeconds)
{
    // Rounding goes down, not towards zero: -1 gives -2, where a plain division by two and
    // multiplication back would give 0. Y2020 + 3 gives Y2020 + 2.
    const std::pair<std::int64_t, std::int64_t> cases[] = {{0, 0}, {1, 0}, {2, 2}, {Y2020 + 3, Y2020 + 2}, {-1, -2}, {-2, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(TreeDiff::OnDisk(c.first), c.second) << c.first;
}

TEST_F(DiffProject, NamesThatDifferOnlyInCaseAreTheSameFile)
{
    Both("Same.TXT", "x"); // to have the root
    // The folder differs in case as well as the file. Were data/ not matched to DATA/, it would
    // count as a new folder, and --skip-new-folders would leave MAPS.DAT out of the manifest.
    Write("old/DATA/Readme.TXT", "same");
    Write("new/data/README.txt", "same");
    Write("old/DATA/Maps.dat", "old");
    Write("new/data/MAPS.DAT", "new", Y2020 + 10);
    Write("old/\xCE\xA9.txt", "old"); // Ω: Windows folds Greek too
    Write("new/\xCF\x89.txt", "new", Y2020 + 10);
    Write("new/data2/x.dat", "x"); // near miss: another name, a new folder
    // The option is needed for data2/ alone, which would otherwise be refused. The lines expected
    // below carry the spelling of NEW, not that of the installed files.
    EXPECT_EQ(Diff("old new -o m.txt --skip-new-folders"), 0) << err;
    EXPECT_EQ(FileLines(ReadAll(root + "/m.txt")),
              (std::vector<std::string>{"auto new/data/MAPS.DAT > data\\MAPS.DAT", "auto new/\xCF\x89.txt > \xCF\x89.txt"}));
    // A file matched in another case must not be reported as removed from OLD either, so the match
    // has to work in both directions.
    EXPECT_FALSE(Said("is not in NEW")) << err;
    EXPECT_TRUE(Said("new/data2/ is a folder that OLD lacks: left out with its 1 file")) << err;
}

TEST_F(DiffProject, TwoNamesThatWindowsTakesForOneAreRefused)
{
    Folder("old");
    Write("new/a.txt", "1");
    Write("new/A.TXT", "2");
    Write("new/b.txt", "near miss");
    Write("new/b.txt.txt", "near miss");
    EXPECT_EQ(Diff("old new"), 1);
    EXPECT_TRUE(Said("new/A.TXT and a.txt are one name to Windows")) << err;
    // This rules out b.txt.txt too, as its name contains the same text: a name that merely begins
    // like another is no clash.
    EXPECT_FALSE(Said("b.txt")) << err;
}

TEST_F(DiffProject, ANameThatWindowsMayTakeForAnothersShortNameIsRefused)
{
    // Gives OLD the folder sub, so that the near miss in it is an ordinary added file and the only
    // refusal left is the one under test.
    Folder("old/sub");
    Write("new/qxopjpgyau.txt", "1");
    // A short name is made of the first six letters, '~' and a number: qxopjpgyau.txt can become
    // QXOPJP~1.TXT. If both were installed in one folder, one name could reach the other's file.
    Write("new/QXOPJP~1.TXT", "2");
    Write("new/sub/QXOPJP~2.TXT", "near miss: another folder");
    Write("new/QXOPJP~1.DAT", "near miss: another extension");
    EXPECT_EQ(Diff("old new"), 1);
    EXPECT_TRUE(Said("new/QXOPJP~1.TXT and new/qxopjpgyau.txt: Windows may give qxopjpgyau.txt the short name QXOPJP~1.TXT")) << err;
    // The count shows that neither near miss was refused, as a short name clashes only within one
    // folder and with the same extension.
    EXPECT_TRUE(Said("(1 problem)")) << err;
}

TEST_F(DiffProject, AFileWhereTheInstallationHasAFolderIsRefusedAndAFolderWhereItHasAFileIsNew)
{
    Write("old/x/inside.txt", "x");
    Write("new/x", "a file now");
    Write("old/y", "a file");
    Write("new/y/inside.txt", "a folder now");
    EXPECT_EQ(Diff("old new"), 1);
    EXPECT_TRUE(Said("new/x is a file, but old/x is a folder")) << err;
    EXPECT_TRUE(Said("new/y/ is a folder that OLD lacks")) << err;
    // old/y is also reported as gone, because a folder of the same name does not stand in for the
    // file.
    EXPECT_TRUE(Said("old/y is not in NEW")) << err;
}

TEST_F(DiffProject, LinksAndSpecialFilesAreLeftOutWithAWarning)
{
    // The links in both releases point at real.txt, which is the same in OLD and NEW, so a line
    // for link.txt in the manifest could only come from following the link.
    Both("real.txt", "real");
    Write("new/changed.txt", "new", Y2020 + 10);
    Write("old/changed.txt", "old");
    fs::create_symlink("real.txt", root + "/new/link.txt");
    fs::create_directory_symlink(".", root + "/new/loop"); // followed, it would never end
    fs::create_symlink("real.txt", root + "/old/oldlink.txt");
    // ASSERT, as without the pipe the check for it below would mean nothing. Opening a pipe that
    // nobody writes to blocks, so a walk that tried to read it would hang the test.
    ASSERT_EQ(::mkfifo((root + "/new/pipe").c_str(), 0600), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"auto new/changed.txt > changed.txt"}));
    EXPECT_TRUE(Said("new/link.txt is a symbolic link: left out")) << err;
    EXPECT_TRUE(Said("new/loop is a symbolic link: left out")) << err;
    EXPECT_TRUE(Said("new/pipe is a special file (a device, pipe or socket): left out")) << err;
    EXPECT_TRUE(Said("old/oldlink.txt is a symbolic link: left out of the comparison")) << err;
}

TEST_F(DiffProject, UsageErrorsAndExitCodes)
{
    Both("a.txt", "a");
    // These run with plain set, so that a key can be missing or given twice. The $(printf ...)
    // forms let the shell make a real tab or line break. The one with a line break would otherwise
    // put a second REGISTRY line into the manifest.
    const std::pair<const char*, const char*> usage[] = {
        {"old new --registry R", "--appname is required"},
        {"old new --appname T", "--registry is required"},
        {"old --appname T --registry R", "give the folders OLD and NEW"},
        {"old new extra --appname T --registry R", "give the folders OLD and NEW"},
        {"old new --appname T --registry R --bogus", "unknown option --bogus"},
        {"old new --appname T --registry", "--registry needs a value"},
        {"old new --appname T --appname U --registry R", "--appname is given twice"},
        {"old new --appname 'a=b' --registry R", "the value of APPNAME must not hold '='"},
        {"old new --appname T --registry R --mode ''", "--mode: the value is empty"},
        {"old new --appname ' T' --registry R", "starts or ends with a blank"},
        {"old new --appname 'T ' --registry R", "starts or ends with a blank"},
        {"old new --appname \"$(printf 'T\\tU')\" --registry R", "control character"},
        {"old new --appname T --registry R --zelvan-registry \"$(printf 'a\\nREGISTRY = b')\"", "control character"},
        {"old new --appname T --registry R -o ''", "-o needs a file name"},
    };
    for (const auto& c : usage) {
        // A usage error is exit code 2 and leaves standard output empty, so whoever pipes the
        // manifest on gets no half of one. Code 1 is for a run that was understood but failed, as
        // with the missing folder further down.
        EXPECT_EQ(Diff(c.first, true), 2) << c.first;
        EXPECT_TRUE(Said(c.second)) << c.first << "\n" << err;
        EXPECT_TRUE(out.empty()) << c.first;
    }
    // Near misses: values the manifest carries as they are.
    EXPECT_EQ(Diff("old new --appname 'T  U' --registry R --zelvan-registry Z --mode EXPANSION -o m.txt", true), 0) << err;
    // The manifest is read back with the builder's own reader, so this covers both how diff writes
    // a value and how it is parsed. The two blanks inside "T  U" must survive, although blanks at
    // either end are refused.
    const Manifest manifest = ReadManifest(root + "/m.txt");
    EXPECT_EQ(manifest.appName.text, "T  U");
    EXPECT_EQ(manifest.zelvanRegistry.text, "Z");
    EXPECT_EQ(manifest.mode.text, "EXPANSION");
    EXPECT_EQ(Diff("-- old new --appname T --registry R", true), 2); // after --, no option
    EXPECT_EQ(Diff("--help", true), 0);
    EXPECT_NE(out.find("usage: update-media diff OLD NEW"), std::string::npos);
    EXPECT_EQ(Diff("old nowhere"), 1);
    EXPECT_TRUE(Said("nowhere: no such folder (NEW)")) << err;
    EXPECT_EQ(Diff("old new -o nowhere/m.txt"), 1);
    EXPECT_EQ(Diff("old new"), 0) << err; // nothing differs: a manifest all the same
    EXPECT_TRUE(Said("the manifest names no file")) << err;
}

TEST_F(DiffProject, FilePathsAreRelativeToTheManifestsFolderOrAbsoluteOnStandardOutput)
{
    Folder("old");
    Write("new/a.txt", "a");
    Folder("work/sub");
    // The manifest lies two folders below ROOT, so its path to NEW has to climb twice:
    // ../../new/a.txt. A path relative to the working folder would be wrong once build reads it.
    EXPECT_EQ(Diff("old new -o work/sub/m.txt"), 0) << err;
    EXPECT_EQ(FileLines(ReadAll(root + "/work/sub/m.txt")), std::vector<std::string>{"auto ../../new/a.txt > a.txt"});
    Folder("newer");
    // Paths must be compared by whole components: as plain text "newer/m.txt" begins with "new"
    // and would pass for a manifest inside NEW.
    EXPECT_EQ(Diff("old new -o newer/m.txt"), 0) << err; // a folder beside NEW whose name begins alike
    EXPECT_EQ(FileLines(ReadAll(root + "/newer/m.txt")), std::vector<std::string>{"auto ../new/a.txt > a.txt"});
    EXPECT_EQ(Diff("old ./new/"), 0) << err; // relative on the command line, absolute in the manifest
    // The expected path goes through canonical because the scratch folder may itself be reached by
    // a link, and the manifest holds the resolved path.
    EXPECT_EQ(FileLines(out), std::vector<std::string>{"auto " + fs::canonical(root).string() + "/new/a.txt > a.txt"});
    // Without -o the manifest takes standard output, so the summary moves to standard error; with
    // -o it is printed on standard output.
    EXPECT_TRUE(Said("1 file (1 added, 0 changed)")) << err;
}

TEST_F(DiffProject, AManifestInsideAReleaseIsRefusedAndNothingIsWritten)
{
    // It would overwrite a file of the release, or be taken for one the next time.
    Write("old/a.txt", "old");
    Write("new/a.txt", "new");
    Folder("new/sub");
    // A link outside both releases that leads into NEW. Comparing the written paths would let
    // into-new/m.txt pass, so the folder has to be resolved first.
    fs::create_directory_symlink(root + "/new/sub", root + "/into-new");
    const char* const inside[][2] = {
        {"new/m.txt", "lies in NEW"},        {"new/a.txt", "lies in NEW"},  {"new/sub/../m.txt", "lies in NEW"},
        {"into-new/m.txt", "lies in NEW"},   {"old/m.txt", "lies in OLD"},  {"./new/sub/m.txt", "lies in NEW"},
    };
    for (const auto& c : inside) {
        EXPECT_EQ(Diff(std::string("old new -o ") + c[0]), 2) << c[0];
        EXPECT_TRUE(Said(c[1])) << c[0] << "\n" << err;
    }
    // new/a.txt was itself given as the output in one case, so its unchanged content shows that
    // the refusal comes before the file is opened for writing.
    EXPECT_EQ(ReadAll(root + "/new/a.txt"), "new");
    EXPECT_FALSE(fs::exists(root + "/new/m.txt"));
    EXPECT_FALSE(fs::exists(root + "/old/m.txt"));
    // The opposite near miss: the path starts with new/ but resolves to ROOT/m.txt, which lies in
    // neither release.
    EXPECT_EQ(Diff("old new -o new/../m.txt"), 0) << err; // beside them
    EXPECT_EQ(FileLines(ReadAll(root + "/m.txt")), std::vector<std::string>{"auto new/a.txt > a.txt"});
}

TEST_F(DiffProject, TheManifestReadsBackWithoutWarningsAndBuilds)
{
    Both("keep.dat", Random(3000, 1));
    Write("old/DATA/map.dat", Random(70000, 2));
    Write("new/DATA/map.dat", Random(70000, 3), Y2020 + 100);
    Write("new/\xEC\x83\x98\xED\x94\x8C.txt", "\xEC\x83\x98\xED\x94\x8C", Y2020 + 100); // 샘플.txt
    // Here begin the pairs that are distinct once installed but meet on a disk: README.TXT in a/
    // and b/, then DATA.PAK and DATA.PAX, which both become DATA.PA_ when packed.
    Write("new/a/README.TXT", "a");
    Write("old/b/README.TXT", "b old");
    Write("new/b/README.TXT", "b new", Y2020 + 100);
    Write("new/a/DATA.PAK", Random(5000, 4));
    Write("new/b/DATA.PAX", Random(5000, 5), Y2020 + 100);
    Write("new/a/disk1.fix", "a file that would stand where the marker does");
    // a/ must exist in OLD, or its three files would be refused as files of a new folder. DATA/
    // and b/ are there already through their own files.
    Folder("old/a");
    Write("progs/Corvell.exe", Random(20000, 6));
    Write("progs/Brevant.bin", Random(70000, 7));

    ASSERT_EQ(Diff("old new -o m.txt --appname '\xEC\x83\x98\xED\x94\x8C Title' --registry SampleApp --mode NORMAL", true), 0) << err;
    const Manifest manifest = ReadManifest(root + "/m.txt");
    EXPECT_TRUE(manifest.warnings.empty());
    // The title is given in UTF-8 on the command line and comes back from the manifest in code
    // page 949, as do the install names below.
    EXPECT_EQ(manifest.appName.text, "\xBB\xF9\xC7\xC3 Title"); // code page 949
    EXPECT_EQ(manifest.mode.text, "NORMAL");
    // Seven of the eight files in NEW: keep.dat is the same in both releases and is left out.
    ASSERT_EQ(manifest.files.size(), 7u);
    std::vector<std::string> install, medium;
    for (const ManifestFile& file : manifest.files) {
        EXPECT_EQ(file.pack, PackChoice::Auto);
        // substr(4) cuts "new/" off the written path. fs::equivalent then checks that the reader
        // resolved it to that very file, whatever the spelling of the path.
        EXPECT_TRUE(fs::equivalent(file.sourcePath, root + "/new/" + file.writtenPath.substr(4))) << file.writtenPath;
        install.push_back(file.installName);
        medium.push_back(file.mediumName);
    }
    // Install names keep the folder with a backslash, and their order is that of the paths in NEW,
    // so this list and the one of medium names run in step.
    EXPECT_EQ(install, (std::vector<std::string>{"DATA\\map.dat", "a\\DATA.PAK", "a\\README.TXT", "a\\disk1.fix", "b\\DATA.PAX",
                                                 "b\\README.TXT", "\xBB\xF9\xC7\xC3.txt"}));
    // Names of their own where build's would meet: DATA.PA_ twice, README.TXT
    // twice, the marker of disk 1.
    EXPECT_EQ(medium, (std::vector<std::string>{"", "", "", "M001.fix", "M002.PAX", "M003.TXT", ""}));

    const std::string report = Build();
    EXPECT_NE(report.find("wrote 7 files on 1 disk"), std::string::npos) << report;
}

// Build's made names are foreseen: a file whose plain name is the made name
// of another keeps it, and build moves the made name on as diff did.
TEST_F(DiffProject, MadeNamesAreForeseenAndMoveOnPastPlainOnes)
{
    // The comparison ignores case: 샘플.txt would be made FFD29816.txt, but FFD29816.TXT holds that
    // name and sub/ffd29817.txt the next, so it ends as FFD29818.txt.
    Write("new/FFD29816.TXT", "plain"); // the made name of 샘플.txt
    Write("new/sub/ffd29817.txt", "plain too");
    Write("new/\xEC\x83\x98\xED\x94\x8C.txt", "made"); // 샘플.txt
    Write("progs/Corvell.exe", Random(20000, 6));
    Write("progs/Brevant.bin", Random(70000, 7));
    Folder("old/sub");
    // No line has a third field: diff relies on build to move the made name on by the same rule.
    // If the two ever disagreed, the file would turn up under another name on disk 1 below.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"auto new/FFD29816.TXT > FFD29816.TXT", "auto new/sub/ffd29817.txt > sub\\ffd29817.txt",
                                                 "auto new/\xEC\x83\x98\xED\x94\x8C.txt > \xEC\x83\x98\xED\x94\x8C.txt"}));
    Build();
    EXPECT_EQ(ReadAll(root + "/media/disk1/FFD29818.txt"), "made");
    EXPECT_EQ(ReadAll(root + "/media/disk1/FFD29816.TXT"), "plain");
}

TEST_F(DiffProject, NamesThatNoManifestOrEngineTakesAreRefused)
{
    Folder("old/sub");
    // The sum is 2 bytes for "1:", 126 for the name, 1 for '>', 4 for "sub\" and 126 for the name
    // again: 259. One more letter counts twice and gives 261, which the first case below uses.
    const std::string longest(126, 'n'); // "1:NAME>sub\NAME": 259 bytes
    Write("new/sub/" + longest, "fits");
    EXPECT_EQ(Diff("old new"), 0) << err;

    struct Case {
        std::string name;
        const char* said;
    };
    const Case cases[] = {
        {"sub/" + longest + "n", "its line in the info file would be longer than the 259 bytes"},
        {"\xF0\x9F\x98\x80.txt", "code page 949 cannot write"}, // an emoji
        {"\xB0\xA1.txt", "is not UTF-8"},                       // code page 949 bytes, not UTF-8
        {"CON.txt", "names a device"},
        {"dot.", "ends in a dot"},
        {"a=b.txt", "holds '='"},
        {"tab\there", "control character"},
    };
    for (const Case& c : cases) {
        Write("new/" + c.name, "x");
        EXPECT_EQ(Diff("old new"), 1) << c.name;
        EXPECT_TRUE(Said(c.said)) << c.name << "\n" << err;
        // Each bad name is removed before the next is written; left in place, it would keep the
        // exit code at 1 and hide a case that was wrongly accepted.
        fs::remove(root + "/new/" + c.name);
    }
}

TEST_F(DiffProject, AReleaseFolderThatAManifestLineCannotNameIsRefused)
{
    Folder("old");
    // '>' parts the fields of a manifest line, so a path that holds one could not be read back.
    // The fault lies in the folder's name, and the refusal must come although a.txt itself is
    // fine.
    Write("n>ew/a.txt", "a");
    Write("n=ew/a.txt", "a"); // near miss: '=' is fine in FILE
    EXPECT_EQ(Diff("old n=ew -o m.txt"), 0) << err;
    EXPECT_EQ(Diff("old 'n>ew' -o m.txt"), 1);
    EXPECT_TRUE(Said("a manifest line cannot name n>ew/a.txt")) << err;
    Write(" new/a.txt", "a");
    EXPECT_EQ(Diff("old ' new' -o m.txt"), 1);
    // Two blanks are meant in the expected text: one belongs to the sentence, the other is the
    // first character of the folder's name.
    EXPECT_TRUE(Said("a manifest line cannot name  new/a.txt")) << err;
}

TEST_F(DiffProject, AnUpdateHoldsAtMost512FilesAnd4GBAFile)
{
    Folder("old");
    for (int i = 0; i < 512; ++i)
        Write("new/f" + std::to_string(1000 + i), "");
    EXPECT_EQ(Diff("old new -o m.txt"), 0) << err;
    EXPECT_EQ(ReadManifest(root + "/m.txt").files.size(), 512u);
    // The 513th file, and the last in the order of paths. The refusal must state the total and not
    // single out this file as the one too many.
    Write("new/f9999", "");
    EXPECT_EQ(Diff("old new"), 1);
    // Counted whole, refused once, with what can be done.
    const std::string refusal = "update-media diff: the update brings 513 files, more than the 512 that an info file holds: make two "
                                "updates of at most 512 files each, for the user to run one after the other";
    EXPECT_TRUE(Said(refusal)) << err;
    EXPECT_FALSE(Said("f9999")) << err;
    // 88 more files make 513 + 88 = 601. The count goes on past the limit, yet it remains 1
    // problem, not one for each file in excess.
    for (int i = 0; i < 88; ++i)
        Write("new/g" + std::to_string(i), "");
    EXPECT_EQ(Diff("old new"), 1);
    EXPECT_TRUE(Said("update-media diff: the update brings 601 files, more than the 512")) << err;
    EXPECT_TRUE(Said("(1 problem); no manifest written")) << err;
    // The 601 files have to go first, or their number would refuse the runs that test the size of
    // a file.
    fs::remove_all(root + "/new");

    Folder("new");
    Write("new/largest", "");
    fs::resize_file(root + "/new/largest", 0xFFFFFFFFull); // sparse: never read, as OLD lacks it
    EXPECT_EQ(Diff("old new"), 0) << err;
    Write("new/too-large", "");
    // 0x100000000 is exactly 4 GB, the first size refused; the file above is one byte smaller and
    // passes.
    fs::resize_file(root + "/new/too-large", 0x100000000ull);
    EXPECT_EQ(Diff("old new"), 1);
    EXPECT_TRUE(Said("new/too-large is larger than 4 GB")) << err;
}

// ---- the parts ------------------------------------------------------------------

TEST(DiffFileComparer, ComparesEveryByteAcrossBlocks)
{
    ScratchFolder folder;
    const std::size_t block = FileComparer::BlockSize;
    struct Case {
        std::size_t size;
        std::size_t differAt; // size: the same bytes
    };
    // The sizes lie on either side of one block, and the last ones take two full blocks and a rest
    // of 7 bytes. The differing byte is put where a mistake at an edge would miss it: the first
    // byte, the last one, and the first of the second block.
    const Case cases[] = {
        {0, 0},         {1, 1},         {1, 0},     {block - 1, block - 2}, {block, block}, {block, block - 1},
        {block + 1, block}, {block + 1, block + 1}, {2 * block + 7, 0}, {2 * block + 7, 2 * block + 6}, {2 * block + 7, 2 * block + 7},
    };
    // One comparer serves all the cases, so bytes left over from an earlier, longer pair would
    // show up as a wrong answer in a later one.
    FileComparer comparer;
    for (const Case& c : cases) {
        std::string a = Random(c.size, 9), b = a;
        // Flipping the lowest bit gives a different byte whatever value was there, which writing a
        // fixed character would not.
        if (c.differAt < c.size)
            b[c.differAt] = static_cast<char>(b[c.differAt] ^ 1);
        WriteHostFile(folder.Path() + "/a", a, Y2020, 0);
        WriteHostFile(folder.Path() + "/b", b, Y2020, 0);
        EXPECT_EQ(comparer.Same(folder.Path() + "/a", folder.Path() + "/b", c.size), c.differAt == c.size)
            << c.size << " " << c.differAt;
    }
    // A file that is not the size the walk saw.
    WriteHostFile(folder.Path() + "/b", "abc", Y2020, 0);
    WriteHostFile(folder.Path() + "/c", "abcd", Y2020, 0);
    // The size is the one the walk saw. With 3, c is longer than expected; with 4, b is shorter;
    // then one file is missing. Each must throw instead of returning false, so that a file changed
    // in the meantime is not passed off as a result.
    EXPECT_THROW(comparer.Same(folder.Path() + "/b", folder.Path() + "/c", 3), MediaError);
    EXPECT_THROW(comparer.Same(folder.Path() + "/b", folder.Path() + "/c", 4), MediaError);
    EXPECT_THROW(comparer.Same(folder.Path() + "/b", folder.Path() + "/none", 3), MediaError);
}

TEST(DiffMediumNames, BuildsOwnNamesServeUnlessTheyMeet)
{
    MediumNameChooser chooser;
    struct Case {
        const char* install;
        const char* name;
        bool own;
    };
    // The order of the rows matters: the chooser remembers each name it gave, and the number in
    // M001 goes up with every name of its own. A row added in the middle can shift the numbers
    // below it. The extension is kept as written, so readme.txt gives M001.txt.
    const Case cases[] = {
        {"A\\README.TXT", "README.TXT", false},
        {"B\\readme.txt", "M001.txt", true}, // the same name to a FAT disk
        {"DATA.PAK", "DATA.PAK", false},
        {"DATA.PAX", "M002.PAX", true},  // both DATA.PA_ packed
        {"DATA.PBK", "DATA.PBK", false}, // near miss: DATA.PB_
        {"X\\Corvell.fix", "M003.fix", true},
        {"X\\disk12.fix", "M004.fix", true},
        {"X\\disk.fix", "disk.fix", false}, // not a marker
        {"X\\disk1a.fix", "disk1a.fix", false},
        {"Y\\FF83559E.TX_", "FF83559E.TX_", false},
        {"\xC7\xD1.txt", "FF83559F.txt", false}, // not ASCII: made from the install name, moved past a name taken packed
        {"Y\\FF83559F.TXT", "M005.TXT", true},   // build's made name, taken
        {"Y\\F010.TXT", "F010.TXT", false},      // a name of a place is free
        {"SETUP.EX_", "SETUP.EX_", false},
        {"Z\\SETUP.EX_", "M006.EX_", true}, // still ends in '_': packed
        {"README_", "README_", false},
        {"Z\\README_", "M007_", true},
        {"M001.txt", "M008.txt", true}, // its own name is taken already
        {"\xC7\xD1\\\xC7\xD1.txt", "FDDDC4E6.txt", false}, // the whole install name counts
    };
    for (const Case& c : cases) {
        const MediumNameChooser::Choice choice = chooser.Next(c.install);
        EXPECT_EQ(choice.name, c.name) << c.install;
        EXPECT_EQ(choice.own, c.own) << c.install;
    }
}

// A name also meets the parts it would be cut into (1 to 19, plain or
// packed) and the short names that mtools gives the long names, parts
// included, of one folder on a FAT disk.
TEST(DiffMediumNames, NamesMeetTheirPartsAndShortNames)
{
    struct Case {
        const char* install;
        const char* name;
        bool own;
    };
    // Parts append their number, MOVIE.AVI1 to MOVIE.AVI19, so MOVIE.AVI20 is free. A packed file
    // puts it before the '_': GAME.DAT becomes GAME.DA_, and its first part GAME.DA1_. Of an
    // extension longer than three characters the new name keeps nothing but a final '_', as in
    // M001 and M003_.
    const std::vector<std::vector<Case>> sequences = {
        {{"MOVIE.AVI", "MOVIE.AVI", false},
         {"A\\MOVIE.AVI1", "M001", true},   // its first part
         {"B\\MOVIE.AVI19", "M002", true},  // its last
         {"C\\MOVIE.AVI20", "MOVIE.AVI20", false},
         {"GAME.DAT", "GAME.DAT", false},
         {"D\\GAME.DA1_", "M003_", true},   // a part of it packed
         {"CLIP.AV", "CLIP.AV", false},
         {"E\\CLIP.AV1_", "M004_", true},   // CLIP.AV_ cut: CLIP.AV1_
         {"E\\CLIP.AX1", "CLIP.AX1", false}},
        {{"MOVIE.AVI1", "MOVIE.AVI1", false}, {"A\\MOVIE.AVI", "M001.AVI", true}}, // the other order
        {{"longfilename.txt", "longfilename.txt", false},
         {"A\\LONGFI~1.TXT", "M001.TXT", true}, // its short name
         {"B\\LONGFI~2.TXT", "M002.TXT", true}, // the short name of its first part, LONGFILENAME.TXT1
         {"C\\LONGFO~1.TXT", "LONGFO~1.TXT", false},
         {"D\\LONGFI~1.DOC", "LONGFI~1.DOC", false},
         {"D\\LONGFI~1.TX", "M003.TX", true}, // packed LONGFI~1.TX_, the short name of longfilename.txt packed
         {"BIGFILE.DAT", "BIGFILE.DAT", false}, // an 8.3 name, whose parts BIGFILE.DAT1, ... are long
         {"E\\BIGFIL~9.DAT", "M004.DAT", true},
         {"F\\BIGFIL~1.DA1", "M005.DA1", true}, // of BIGFILE.DA1_, a part packed
         {"F\\BIGFIL~1.DA_", "BIGFIL~1.DA_", false}},
        {{"LONGFI~1.TXT", "LONGFI~1.TXT", false}, {"A\\longfilename.txt", "M001.txt", true}},
    };
    for (const auto& sequence : sequences) {
        // A new chooser for each sequence: the numbers start at M001 again, and the same pair can
        // be tried in both orders. Whichever name comes second has to give way.
        MediumNameChooser chooser;
        for (const Case& c : sequence) {
            const MediumNameChooser::Choice choice = chooser.Next(c.install);
            EXPECT_EQ(choice.name, c.name) << c.install;
            EXPECT_EQ(choice.own, c.own) << c.install;
        }
    }
}

// Names that meet when a file is split or a long name gets its short name:
// the manifest diff writes builds on disks where MOVIE.AVI is split, and so
// do the same files through a folder line.
TEST_F(DiffProject, EveryManifestThatDiffWritesBuildsWhenFilesAreSplit)
{
    Folder("old/sub");
    Write("new/MOVIE.AVI", Random(120000, 1));
    Write("new/MOVIE.AVI1", "beside the first part");
    Write("new/longfilename.txt", "a long name");
    Write("new/sub/LONGFI~1.TXT", "its short name, in a folder of its own at the user's");
    Write("progs/Corvell.exe", Random(2000, 6));
    Write("progs/Brevant.bin", Random(7000, 7));
    // The third field is the name on the disk. MOVIE.AVI1 would meet the first part of MOVIE.AVI,
    // and LONGFI~1.TXT the short name of longfilename.txt. The files installed keep their names.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"auto new/MOVIE.AVI > MOVIE.AVI", "auto new/MOVIE.AVI1 > MOVIE.AVI1 > M001",
                                                 "auto new/longfilename.txt > longfilename.txt",
                                                 "auto new/sub/LONGFI~1.TXT > sub\\LONGFI~1.TXT > M002.TXT"}));
    for (const char* manifest : {"", "APPNAME = T\nREGISTRY = R\nauto new/\n"}) {
        SCOPED_TRACE(*manifest ? "a folder line" : "diff's manifest");
        // Only a round with text of its own replaces m.txt, so the round that builds diff's
        // manifest has to come first.
        if (*manifest)
            WriteHostFile(root + "/m.txt", manifest, Y2020, 0);
        // Without this, a disk2 left from the first round would satisfy the last check of the
        // second.
        fs::remove_all(root + "/media");
        BuildOptions options;
        options.manifest = root + "/m.txt";
        options.outDir = root + "/media";
        options.programDirs = {root + "/progs"};
        // 80 * 1024 is 81920 bytes, less than the 120000 of MOVIE.AVI, whose random bytes do not
        // pack to anything smaller. This setting is why the test does not use Build(), which keeps
        // the default geometry.
        options.geometry.bytes = 80 * 1024; // MOVIE.AVI needs two disks at least
        std::ostringstream report, warnings;
        EXPECT_NO_THROW(BuildMedia(options, report, warnings)) << warnings.str();
        EXPECT_NE(report.str().find("MOVIE.AVI"), std::string::npos) << report.str();
        EXPECT_TRUE(fs::exists(root + "/media/disk2")) << report.str();
    }
}

TEST_F(DiffProject, ANameWithABackslashIsRefused)
{
    Folder("old/SUB");
    // On Linux this is one file in new/, not a file in SUB. Installed under this name it would
    // land in SUB on Windows, a place the walk never compared.
    Write("new/SUB\\EVIL.DAT", "a legal Linux name");
    Write("new/SUB/GOOD.DAT", "near miss: a file in the folder SUB");
    EXPECT_EQ(Diff("old new"), 1);
    EXPECT_TRUE(Said("new/SUB\\EVIL.DAT: its name holds a backslash, which Windows reads as a folder's end")) << err;
    EXPECT_FALSE(Said("GOOD.DAT")) << err;
    fs::remove(root + "/new/SUB\\EVIL.DAT");
    // With that one file gone the same tree is accepted, so nothing else in it had caused the
    // refusal.
    EXPECT_EQ(Diff("old new"), 0) << err;
}

// Every file dated outside FAT's years, in the users' zone (UTC+9), is
// named in one run; the first and last seconds a FAT disk holds pass.
TEST_F(DiffProject, EveryFileOutsideFatsYearsIsRefusedInOneRun)
{
    Folder("old");
    // Gives OLD one of the six, so that the check is run on a changed file as well as on added
    // ones.
    Write("old/changed.dat", "old");
    const struct Case {
        const char* name;
        std::int64_t seconds;
        bool refused;
    } cases[] = {
        {"new/y1975.dat", 170780400, true},        // 1975-06-01 00:00 local
        {"new/changed.dat", 4430991600, true},     // 2110-06-01 00:00 local
        {"new/before1980.dat", 315500399, true},   // 1979-12-31 23:59:59 local
        {"new/first.dat", 315500400, false},       // 1980-01-01 00:00:00 local
        {"new/last.dat", 4354786798, false},       // 2107-12-31 23:59:58 local
        {"new/after2107.dat", 4354786800, true},   // 2108-01-01 00:00:00 local
    };
    // The limits are in local time: 315500400 is still 1979-12-31 15:00 in UTC, so a check made in
    // UTC would refuse first.dat. The last time that passes ends in 58 seconds, the last even
    // second of 2107.
    for (const Case& c : cases)
        Write(c.name, c.name, c.seconds);
    EXPECT_EQ(Diff("old new"), 1);
    // Compared both ways: each refused file must be named although others were refused before it,
    // and the two files at the limits must not be named.
    for (const Case& c : cases)
        EXPECT_EQ(c.refused, Said(std::string(c.name) + " is dated ")) << c.name << "\n" << err;
    EXPECT_TRUE(Said("which a FAT disk cannot hold (its times run from 1980 to 2107 in local time)")) << err;
}

} // namespace
