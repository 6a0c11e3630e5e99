// What diff leaves out of the releases besides what the engine cannot do:
// what --exclude matches, a folder that holds a set of update media, and
// the hidden files and editor backups it brings, named in one warning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "tests/support/TreeDiffTest.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/ScratchFolder.h"
#include "tools/update-media/diff/DiffReport.h"
#include "tools/update-media/diff/Exclusions.h"
#include "tools/update-media/diff/TreeDiff.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t Y2020 = 1577836800; // 2020-01-01 00:00:00 UTC

TEST(DiffExclusions, APatternMatchesNamesAtAnyDepthOrAWholePath)
{
    struct Case {
        const char* pattern;
        const char* path;
        bool folder;
        bool excluded;
    };
    const Case cases[] = {
        {".git", ".git", true, true},
        {".git", "src/.git", true, true},
        {".git", ".github", true, false},
        {".git", "x.git", false, false},
        {"*.swp", "a/.b.txt.swp", false, true},
        {"*.swp", "a/b.swp.txt", false, false},
        {"*~", "README.TXT~", false, true},
        {"*~", "README~.TXT", false, false},
        {"thumbs.db", "IMG/Thumbs.db", false, true}, // A to Z in either case
        {"?.tmp", "a.tmp", false, true},
        {"?.tmp", "ab.tmp", false, false},
        {"build/", "build", true, true}, // folders only
        {"build/", "build", false, false},
        {"build/", "src/build", true, true},
        {"docs/drafts", "docs/drafts", true, true}, // a path: from the release's folder
        {"docs/drafts", "old/docs/drafts", true, false},
        {"docs/drafts", "drafts", true, false},
        {"/cache", "cache", true, true},
        {"/cache", "a/cache", true, false},
        {"docs/*.bak", "docs/x/y.bak", false, true}, // '*' spans folders in a path
        {"docs/*.bak", "doc/y.bak", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Exclusions({c.pattern}).Excludes(c.path, c.folder), c.excluded) << c.pattern << " " << c.path;
    EXPECT_TRUE(Exclusions({"*.o", ".git"}).Excludes(".git", true)); // any of several
    EXPECT_FALSE(Exclusions().Excludes(".git", true));
    for (const char* bad : {"", "/", "//", "a//b"})
        EXPECT_FALSE(Exclusions::PatternProblem(bad).empty()) << bad;
    for (const char* good : {"a", "/a", "a/", "a/b/", ".*"})
        EXPECT_TRUE(Exclusions::PatternProblem(good).empty()) << good;
}

class DiffLeftOut : public TreeDiffTest {
protected:
    // A file of a release; a changed one is newer than the installed one.
    void Write(const std::string& path, const std::string& bytes = "x", std::int64_t seconds = Y2020)
    {
        fs::create_directories(HostPath(root + "/" + path).parent_path());
        WriteHostFile(root + "/" + path, bytes, seconds, 0);
    }
    void Both(const std::string& path) { Write("old/" + path), Write("new/" + path); }

    void Run(const std::vector<std::string>& excluded = {}, bool skipNewFolders = false)
    {
        Walk(TreeDiff::Choices{skipNewFolders, false, excluded});
    }
};

// Excluded entries are left out of both releases, unnamed: neither brought,
// nor refused as a new folder, nor warned of as removed.
TEST_F(DiffLeftOut, ExcludedEntriesAreLeftOutOfBothReleases)
{
    Write("old/a.txt", "old");
    Write("new/a.txt", "new", Y2020 + 10);
    Both("src/main.c");
    Write("new/src/main.c~");
    Write("old/.git/HEAD", "old");
    Write("new/.git/HEAD", "new", Y2020 + 10);
    Write("new/.git/objects/ab"); // a folder that OLD lacks
    Write("new/.DS_Store");
    Write("old/drafts/x.txt"); // OLD alone
    Run();
    EXPECT_EQ(report->Refusals(), 1) << said.str();
    Run({".git", ".DS_Store", "*~", "drafts/"});
    EXPECT_EQ(report->Refusals(), 0) << said.str();
    EXPECT_EQ(report->Warnings(), 0) << said.str();
    EXPECT_EQ(brought, (std::vector<std::string>{"a.txt"}));
    Run({".gi", "*~~", "drafts/x"}); // near misses: all is there again
    EXPECT_TRUE(Said("new/.git/objects/ is a folder that OLD lacks")) << said.str();
    EXPECT_TRUE(Said("new/src/main.c~ (--exclude")) << said.str();
    EXPECT_TRUE(Said("old/drafts/ (1 file) is not in NEW")) << said.str();
}

// The hidden files and backups that the update brings are named in one
// warning, a hidden folder once with its number of files; files the same
// in both, and names that only hold a dot or a '~', are not among them.
TEST_F(DiffLeftOut, HiddenFilesBroughtAreNamedInOneWarning)
{
    Write("old/.config/a");
    Write("new/.config/a", "changed", Y2020 + 10);
    Write("new/.config/b");
    Write("new/.DS_Store");
    Both("docs/read.txt");
    Write("new/docs/read.txt~");
    Write("new/docs/.read.txt.swp");
    Write("new/docs/x~y.txt");      // '~' inside
    Write("new/docs/file.swp.txt"); // ".swp" inside
    Write("new/v1.0.txt");
    Both(".same");
    Run();
    EXPECT_EQ(report->Warnings(), 1) << said.str();
    const std::string n = root + "/new/";
    EXPECT_TRUE(Said("update-media diff: warning: the update brings 5 hidden files and editor backups as files of the release: " + n +
                     ".DS_Store, " + n + ".config/ (2 files), " + n + "docs/.read.txt.swp, " + n + "docs/read.txt~ (--exclude PATTERN "
                     "leaves them out)\n"))
        << said.str();
    Run({".*", "*~"});
    EXPECT_EQ(report->Warnings(), 0) << said.str();
    Write("new/.DS_Store~");
    Run({".*", "*~"});
    EXPECT_EQ(report->Warnings(), 0) << said.str();
}

// Beyond the first few, the hidden entries are counted.
TEST_F(DiffLeftOut, ManyHiddenEntriesAreCounted)
{
    for (int i = 0; i < 11; ++i) {
        Both("d" + std::to_string(i) + "/keep");
        Write("new/d" + std::to_string(i) + "/.keep");
    }
    Write("old/d5/.git/a", "old");
    Write("new/d5/.git/a", "new", Y2020 + 10);
    Write("new/d5/.git/b");
    Run();
    EXPECT_TRUE(Said("the update brings 13 hidden files and editor backups as files of the release: ")) << said.str();
    EXPECT_TRUE(Said(root + "/new/d5/.git/ (2 files), ")) << said.str();
    EXPECT_TRUE(Said(", and 4 more (--exclude PATTERN leaves them out)")) << said.str(); // 12 entries, 8 named
}

// A folder that holds a set as build writes one (its note beside disk
// folders or images) is left out of either release, named; the note alone,
// or disks alone, make no set.
TEST_F(DiffLeftOut, AFolderThatHoldsASetIsLeftOut)
{
    struct Case {
        std::vector<std::string> inMedia; // below new/media/
        bool set;
    };
    const Case cases[] = {
        {{"disk-format.txt", "disk1.img", "disk2.img"}, true},
        {{"disk-format.txt", "disk1/Corvell.fix", "disk1/disk1.fix"}, true},
        {{"disk-format.txt", "DISK3.IMG"}, true},
        {{"disk-format.txt"}, false},
        {{"disk1.img", "disk2.img"}, false},
        {{"disk-format.txt", "disk01.img"}, false},
        {{"disk-format.txt", "disk1.img.bak"}, false},
        {{"disk-format.txt", "disk1"}, false}, // a file named disk1
    };
    Write("old/media/keep.txt"); // so that new/media is no new folder
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inMedia.back());
        fs::remove_all(root + "/new/media");
        for (const std::string& name : c.inMedia)
            Write("new/media/" + name);
        Write("new/media/keep.txt");
        Run();
        EXPECT_EQ(Said(root + "/new/media/ holds a set of update media (disk-format.txt beside its disks): left out, as no part of the "
                       "release"),
                  c.set)
            << said.str();
        EXPECT_EQ(brought.empty(), c.set) << said.str();
        EXPECT_EQ(report->Refusals(), 0) << said.str();
    }
    // In a folder that OLD lacks it is left out too, not refused; in OLD alone
    // it is no file the update cannot remove.
    fs::remove_all(root + "/old/media");
    fs::remove_all(root + "/new/media");
    Write("new/media/disk-format.txt");
    Write("new/media/disk1.img");
    Run();
    EXPECT_EQ(report->Refusals(), 0) << said.str();
    EXPECT_TRUE(Said("new/media/ holds a set")) << said.str();
    fs::rename(root + "/new/media", root + "/old/media");
    Run();
    EXPECT_TRUE(Said("old/media/ holds a set")) << said.str();
    EXPECT_FALSE(Said("cannot remove")) << said.str();
    Write("new/fresh/x.txt");
    fs::rename(root + "/old/media", root + "/new/fresh/media");
    Run({}, true);
    EXPECT_TRUE(Said("new/fresh/media/ holds a set")) << said.str();
    EXPECT_TRUE(Said("new/fresh/ is a folder that OLD lacks: left out with its 1 file,")) << said.str();
}

// The command: --exclude repeatable, a bad PATTERN a usage error; the
// usage says how a PATTERN matches.
TEST_F(DiffLeftOut, TheCommandTakesExcludeAndSaysHowItMatches)
{
    Write("new/a.txt");
    Write("new/.git/HEAD");
    Write("new/b.txt~");
    const auto diff = [&](const std::string& args) {
        const std::string command = std::string(UPDATE_MEDIA) + " diff " + root + "/old " + root + "/new --appname T --registry R " + args +
                                    " >" + root + "/out 2>" + root + "/err";
        const int status = std::system(command.c_str());
        std::ifstream in(root + "/err");
        std::stringstream err;
        err << in.rdbuf();
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, err.str());
    };
    EXPECT_EQ(diff("").first, 1);
    EXPECT_EQ(diff("--exclude .git").first, 0);
    auto [status, err] = diff("--exclude .git --exclude '*~'");
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(err.find("hidden"), std::string::npos) << err;
    std::tie(status, err) = diff("--exclude ''");
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("--exclude: the pattern is empty"), std::string::npos) << err;
    EXPECT_EQ(diff("--exclude").first, 2);
    EXPECT_EQ(diff("--help").first, 0);
    std::ifstream in(root + "/out");
    std::stringstream usage;
    usage << in.rdbuf();
    EXPECT_NE(usage.str().find("--exclude PATTERN       leave out of both releases every file and folder"), std::string::npos) << usage.str();
}

} // namespace
