// What the tool reads that it did not make: only regular files, through a
// link too. A FIFO, a device, a folder or a link that leads nowhere under a
// file's name is refused, naming it, by every command that would read it,
// and never read: the built program is run with a time limit, so a command
// that waits on a FIFO or reads a device without end fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/HostFolderTest.h"
#include "tests/support/ToolRun.h"
#include "tools/update-media/base/HostInput.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/pack/BuildPack.h"

namespace {

namespace fs = std::filesystem;

// The tests make odd names with Make, run the built tool with Run and look for leftovers with
// TmpIsEmpty. The ASSERT and FAIL checks in the helpers end only the helper, so a test goes on
// after one of them fails.
class OddInput : public HostFolderTest {
protected:
    OddInput() : HostFolderTest("odd") {}
    void SetUp() override
    {
        // Run hands this folder to the tool as TMPDIR, and TmpIsEmpty throws if it is missing, so
        // it has to be there before a test starts.
        fs::create_directory(Path("tmp"));
    }
    void Fifo(const std::string& name) const
    {
        fs::create_directories(fs::path(Path(name)).parent_path());
        // mkfifo makes no parent folders and fails on a name already taken, so a test that reuses
        // a name removes the old file first.
        ASSERT_EQ(0, ::mkfifo(Path(name).c_str(), 0644));
    }
    void Link(const std::string& name, const std::string& target) const
    {
        // The target is stored as given and need not exist, which the dangling link and the loop
        // rely on. A relative target is looked up from the link's own folder, not from the working
        // folder.
        fs::create_directories(fs::path(Path(name)).parent_path());
        fs::create_symlink(target, Path(name));
    }
    // Every kind of name a file may stand under, made as name.
    void Make(const std::string& kind, const std::string& name) const
    {
        // Kinds that link to something put it beside the link as name.target. For the regular file
        // the link holds the bare file name: set/disk1/F1.TXT leads to F1.TXT.target in the same
        // folder.
        if (kind == "a regular file") Write(name, "data");
        else if (kind == "a link to a regular file") { Write(name + ".target", "data"); Link(name, fs::path(name).filename().string() + ".target"); }
        else if (kind == "a FIFO") Fifo(name);
        else if (kind == "a link to a FIFO") { Fifo(name + ".target"); Link(name, Path(name + ".target")); }
        else if (kind == "a link to a device") Link(name, "/dev/zero");
        else if (kind == "a dangling link") Link(name, Path("nowhere"));
        else if (kind == "a link loop") Link(name, Path(name));
        else if (kind == "a folder") fs::create_directories(Path(name));
        else if (kind == "a link to a folder") { fs::create_directories(Path(name + ".target")); Link(name, Path(name + ".target")); }
        else FAIL() << kind;
    }
    // Given 60 s, with TMPDIR the test's own.
    ToolRun Run(const std::vector<std::string>& args) const
    {
        // timeout ends with 124, not 1, when the time runs out, so a command that hangs also fails
        // the checks for status 1. Input comes from /dev/null so that nothing waits on a terminal,
        // and stderr joins the output that the tests search.
        return RunTool(args, "TMPDIR=" + ShellQuoted(Path("tmp")) + " timeout 60 ", " 2>&1 </dev/null");
    }
    bool TmpIsEmpty() const { return fs::is_empty(Path("tmp")); }
};

// Each kind, with what is said after the file's name (empty: it is read).
const struct Kind {
    // Make compares this text word for word; a kind it does not know fails the test.
    const char* kind;
    // NotRegularFile has to give exactly this text, without the path; the verify test looks for it
    // inside a longer line.
    const char* said;
} Kinds[] = {
    {"a regular file", ""},
    {"a link to a regular file", ""},
    {"a FIFO", "is a FIFO (a named pipe), not a regular file"},
    {"a link to a FIFO", "is a link to a FIFO (a named pipe), not a regular file"},
    {"a link to a device", "is a link to a character device, not a regular file"},
    {"a dangling link", "is a link that leads to no file"},
    {"a link loop", "is a link that leads round in a loop"},
    {"a folder", "is a folder, not a regular file"},
    {"a link to a folder", "is a link to a folder, not a regular file"},
};

TEST_F(OddInput, OnlyARegularFileIsOpenedAndTheRestAreNamed)
{
    for (const Kind& k : Kinds) {
        SCOPED_TRACE(k.kind);
        // k refers into Kinds, so the difference of addresses is its index and gives the names F0
        // to F8. With a copy of the element the subtraction would mean nothing.
        const std::string name = std::string("F") + std::to_string(&k - Kinds);
        Make(k.kind, name);
        EXPECT_EQ(k.said, NotRegularFile(Path(name)));
        try {
            // Both outcomes are checked: a refused kind that opens fails on the next line, as its
            // text is not empty, and a readable kind that throws fails in the handler, where the
            // message would have to end after the path.
            HostInput input(Path(name));
            EXPECT_EQ("", std::string(k.said)) << "opened";
            EXPECT_EQ(4u, input.Size());
            EXPECT_EQ("data", input.ReadAll());
        } catch (const MediaError& error) {
            EXPECT_EQ(Path(name) + ": " + k.said, error.message);
        }
    }
    // No entry at all stands under this name, unlike the dangling link, where the link itself
    // exists and gets a text of its own.
    EXPECT_EQ("does not exist", NotRegularFile(Path("missing")));
    EXPECT_THROW(HostInput{Path("missing")}, MediaError);
}

// The path from SameFile has to lead to the file that input opened, even after its name has gone
// to another file. This runs inside the test with no time limit: a path that went by the name
// would open the FIFO and wait for a writer.
TEST_F(OddInput, TheLzCallsReadTheFileThatWasChecked)
{
    Write("A.DAT", "the file that was checked");
    HostInput input(Path("A.DAT"));
    const std::string same = input.SameFile();
    fs::remove(Path("A.DAT"));
    Fifo("A.DAT"); // another file under the name now
    std::ifstream reopened(same, std::ios::binary);
    std::string text;
    std::getline(reopened, text);
    EXPECT_EQ("the file that was checked", text);
}

// disk1 with the programs, a marker and an info file of these lines.
class OddMedium : public OddInput {
protected:
    void Medium(const std::string& lines)
    {
        Write("set/disk1/Corvell.exe", "MZ launcher");
        Write("set/disk1/Brevant.bin", "MZ engine");
        Write("set/disk1/disk1.fix", "");
        Write("set/disk1/Corvell.fix", "APPNAME=Title\r\nREGISTRY=App\r\n" + lines);
    }
};

// Each kind stands on the disk twice, as a packed file and as a plain one, and one run of verify
// has to report them all: a refused file must not end the run before the later ones.
TEST_F(OddMedium, VerifyNamesEachFileThatIsNoRegularFileAndReadsNone)
{
    std::string lines;
    for (const Kind& k : Kinds) {
        const std::string name = "F" + std::to_string(&k - Kinds);
        lines += "1:" + name + ".DA_>" + name + ".DAT\r\n1:" + name + ".TXT\r\n"; // packed and plain
        Make(k.kind, "set/disk1/" + name + ".TXT");
        // Make would write plain "data", which is not packed, so for both readable kinds the .DA_
        // name is a link to a file that PackForMedium filled.
        if (std::string(k.said).empty()) {
            Write("set/disk1/" + name + ".PAK", PackForMedium("data", 'T'));
            Link("set/disk1/" + name + ".DA_", name + ".PAK");
        } else {
            Make(k.kind, "set/disk1/" + name + ".DA_");
        }
    }
    Medium(lines);
    const ToolRun run = Run({"verify", Path("set")});
    EXPECT_EQ(1, run.status) << run.output;
    for (const Kind& k : Kinds) {
        SCOPED_TRACE(k.kind);
        const int at = static_cast<int>(&k - Kinds);
        const std::string name = "F" + std::to_string(at);
        for (const std::string& file : {name + ".DA_", name + ".TXT"}) {
            const int line = 3 + 2 * at + (file.back() == '_' ? 0 : 1);
            const std::string where = "Corvell.fix:" + std::to_string(line) + ": ";
            if (std::string(k.said).empty())
                EXPECT_NE(std::string::npos, run.output.find("line " + std::to_string(line) + ": disk 1: " + file)) << run.output;
            else
                EXPECT_NE(std::string::npos, run.output.find(where + "error: " + file + " on disk 1 " + k.said)) << run.output;
        }
    }
    EXPECT_TRUE(TmpIsEmpty()); // nothing was expanded from the device
}

TEST_F(OddMedium, AnInfoFileThatWouldHoldTheEngineUpIsRefused)
{
    for (const char* kind : {"a FIFO", "a link to a device"}) {
        SCOPED_TRACE(kind);
        fs::remove_all(Path("set"));
        Medium("");
        // Medium wrote a regular info file; it has to go first, since neither a FIFO nor a link
        // can be made over an existing name.
        fs::remove(Path("set/disk1/Corvell.fix"));
        Make(kind, "set/disk1/Corvell.fix");
        // verify puts "error: " between the path and the reason, while check gives the reason
        // straight after the path, so the two outputs are searched for different texts.
        const std::string said = Path("set/disk1/Corvell.fix") + ": " + (std::string(kind) == "a FIFO" ? "error: is a FIFO" : "error: is a link to a character device");
        const ToolRun verify = Run({"verify", Path("set")});
        EXPECT_EQ(1, verify.status);
        EXPECT_NE(std::string::npos, verify.output.find(said)) << verify.output;
        const ToolRun check = Run({"check", Path("set/disk1")});
        EXPECT_EQ(1, check.status);
        EXPECT_NE(std::string::npos, check.output.find(Path("set/disk1/Corvell.fix") + ": is a")) << check.output;
    }
}

TEST_F(OddInput, EveryCommandThatReadsAFileNamesWhatIsNoRegularFile)
{
    // The programs stand outside the folders that each round clears, so one copy serves all the
    // build cases.
    Write("progs/launcher/Corvell.exe", "MZ launcher");
    Write("progs/engine/Brevant.bin", "MZ engine");
    const std::string keys = "APPNAME = T\nREGISTRY = R\n";
    const struct Case {
        const char* what;
        const char* kind;
        // This is also the path that the output has to name, followed at once by said.
        std::string name;     // made as kind
        std::string manifest; // written as m.txt, when not empty
        std::vector<std::string> args;
        // expand and pack quote the path, so their texts begin with the closing quote; the others
        // begin with a colon.
        std::string said;     // after the file's path
    } cases[] = {
        {"expand's input", "a FIFO", "IN.DA_", "", {"expand", Path("IN.DA_"), Path("OUT")}, "' is a FIFO"},
        {"expand's input", "a link to a device", "IN.DA_", "", {"expand", Path("IN.DA_"), Path("OUT")}, "' is a link to a character device"},
        {"pack's input", "a FIFO", "IN", "", {"pack", Path("IN"), Path("OUT")}, "' is a FIFO"},
        {"pack's input", "a link to a device", "IN", "", {"pack", Path("IN"), Path("OUT")}, "' is a link to a character device"},
        {"a manifest", "a FIFO", "m.txt", "", {"build", Path("m.txt"), Path("out")}, ": is a FIFO"},
        {"a file of a manifest", "a FIFO", "new/a.dat", keys + "auto new/a.dat > A.DAT\n",
         {"build", Path("m.txt"), Path("out"), "--one-dir", "--programs", Path("progs")}, ": is a FIFO"},
        {"a file of a manifest", "a link to a device", "new/a.dat", keys + "auto new/a.dat > A.DAT\n",
         {"build", Path("m.txt"), Path("out"), "--one-dir", "--programs", Path("progs")}, ": is a link to a character device"},
        {"a file to read", "a FIFO", "new/read.txt", keys + "read new/read.txt\n",
         {"build", Path("m.txt"), Path("out"), "--one-dir", "--programs", Path("progs")}, ": is a FIFO"},
        {"an image given", "a FIFO", "disk1.img", "", {"verify", Path("disk1.img")}, ": is a FIFO"},
        {"an image of a set", "a FIFO", "set/disk1.img", "", {"disks", Path("set"), Path("disks")}, ": is a FIFO"},
        {"a file of a set's disk", "a FIFO", "set/disk1/A.DAT", "", {"disks", Path("set"), Path("disks")}, ": is a FIFO"},
        {"a file of a set's disk", "a dangling link", "set/disk1/A.DAT", "", {"disks", Path("set"), Path("disks")}, ": is a link that leads to no file"},
        {"a disk note", "a FIFO", "set/disk-format.txt", "", {"verify", Path("set/disk1")}, ": is a FIFO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + c.kind);
        // Leftovers would spoil the next round: Make cannot make a FIFO over an old one, and
        // writing m.txt while it is still the FIFO of an earlier case would wait for a reader.
        // Removing a name does not open it, and a name that is not there is no error.
        fs::remove_all(Path("new"));
        fs::remove_all(Path("set"));
        fs::remove_all(Path("out"));
        fs::remove_all(Path("disks"));
        for (const char* name : {"IN.DA_", "IN", "m.txt", "disk1.img", "OUT"})
            fs::remove(Path(name));
        if (!c.manifest.empty())
            Write("m.txt", c.manifest);
        // Cases inside disk1, and the one with the disk note, get an info file, which also makes
        // the folder. "set/disk1/" is 10 characters long, so set/disk1.img does not match and
        // stands alone in its set.
        if (c.name == "set/disk-format.txt" || c.name.compare(0, 10, "set/disk1/") == 0)
            Write("set/disk1/Corvell.fix", "APPNAME=T\r\nREGISTRY=R\r\n");
        Make(c.kind, c.name);
        const ToolRun run = Run(c.args);
        EXPECT_EQ(1, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(Path(c.name) + c.said)) << run.output;
        // Only expand and pack are given OUT; a refused input must not leave even an empty output
        // file behind.
        EXPECT_FALSE(fs::exists(Path("OUT")));
    }
    // Checked once after all the rounds, so a temporary file left by any of the refused commands
    // shows here.
    EXPECT_TRUE(TmpIsEmpty());
}

} // namespace
