// Waiting for disks: the prompt comes only for a disk whose marker is not
// on the medium, repeats until it is, and Cancel asks whether to stop.
#include "tests/scenario/Scenario.h"

#include "common/Platform.h"
#include "standin/control.h"

namespace {

using standin::Reply;

// The \\n is a backslash and an n, two characters, because the recorded box lines hold their line
// breaks in that form.
constexpr const char* Stop = u8"업데이트를 중단하시겠습니까？\\n지금 중단하면 프로그램이 정상적으로 작동하지 않습니다.\\n괜찮습니까？";

// The line a disk prompt leaves in the record, with the answer's number at its end: Prompt(2,
// IDOK) ends in "= 1", Prompt(2, IDCANCEL) in "= 2".
std::string Prompt(int disk, int answer)
{
    return "box 0x41 " + std::to_string(disk) + u8" 디스크를 삽입하십시오. = " + std::to_string(answer);
}

// The first literal is made a std::string because two plain character pointers cannot be added.
std::string Question(int answer) { return std::string("box 0x34 ") + Stop + " = " + std::to_string(answer); }

const std::string Done = u8"box 0x40 「판타지」의 업데이트를 완료했습니다. = 1";

class DiskPrompt : public Scenario {
protected:
    // Three files on disk 1 and one on disk 2.
    void TwoDisks()
    {
        Info({u8"APPNAME=판타지", "REGISTRY=Fantasy", "1:ONE.TXT", "1:TWO.TXT", "1:THREE.TXT", "2:FOUR.TXT"});
        // A file's contents are its own name, so the installed bytes show which file was copied.
        for (const char* name : {"ONE.TXT", "TWO.TXT", "THREE.TXT", "FOUR.TXT"})
            Medium(name, name);
        // Disk 2 stays out; a test that wants it puts it in, before the run or from a scripted
        // reply.
        InsertDisk(1);
    }
    // What a run shows up to the last entry. Four entries give the range 0-4, and the three on
    // disk 1 step the bar to 3.
    Lines FirstThree() const
    {
        return Start() + AskedYes() + Lines{"bar range 0-4", "bar step 1", "bar 1", "bar 2", "bar 3"};
    }
};

TEST_F(DiskPrompt, EveryDiskPresentMeansNoPrompt)
{
    TwoDisks();
    InsertDisk(2);
    // Three boxes need answers here: the update question, the completion report and the restart
    // notice.
    standin::Script({Reply(IDYES), Reply(IDOK), Reply(IDOK)});
    Run();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Shown(), (FirstThree() + Lines{"bar 4", Done} + RestartEnd()));
}

TEST_F(DiskPrompt, PromptForTheMissingDiskOnlyWhenItsFileComes)
{
    TwoDisks();
    // The action runs while the prompt is open, so the disk is in by the time OK makes the engine
    // test for it again.
    standin::Script({Reply(IDYES), Reply(IDOK, [this] {
                         // The first three files are in before the prompt.
                         EXPECT_EQ(Files("C:\\GAME"), "ONE.TXT THREE.TXT TWO.TXT");
                         InsertDisk(2);
                     }),
                     Reply(IDOK), Reply(IDOK)});
    Run();
    EXPECT_EQ(Shown(), (FirstThree() + Lines{Prompt(2, IDOK), "bar 4", Done} + RestartEnd()));
    EXPECT_EQ(InstalledBytes("FOUR.TXT"), "FOUR.TXT");
}

TEST_F(DiskPrompt, OkWhileTheDiskIsAbsentPromptsAgain)
{
    TwoDisks();
    // The first two OKs leave the disk out and bring the prompt back; the third puts it in. The
    // last two answer the report and the restart notice.
    standin::Script({Reply(IDYES), Reply(IDOK), Reply(IDOK), Reply(IDOK, [this] { InsertDisk(2); }), Reply(IDOK),
                     Reply(IDOK)});
    Run();
    EXPECT_EQ(Shown(), (FirstThree() + Lines{Prompt(2, IDOK), Prompt(2, IDOK), Prompt(2, IDOK), "bar 4", Done} +
                           RestartEnd()));
}

TEST_F(DiskPrompt, CancelThenNoTestsTheDiskAgainBeforePrompting)
{
    // The disk goes in while the question is open: no further prompt.
    TwoDisks();
    standin::Script({Reply(IDYES), Reply(IDCANCEL), Reply(IDNO, [this] { InsertDisk(2); }), Reply(IDOK), Reply(IDOK)});
    Run();
    EXPECT_EQ(Shown(), (FirstThree() + Lines{Prompt(2, IDCANCEL), Question(IDNO), "bar 4", Done} + RestartEnd()));

    // Still absent: the prompt comes back.
    Fresh();
    TwoDisks();
    // TwoDisks takes no disk out, and the run above put disk 2 in; without this the prompt might
    // not come.
    RemoveDisk(2);
    standin::Script({Reply(IDYES), Reply(IDCANCEL), Reply(IDNO), Reply(IDOK, [this] { InsertDisk(2); }), Reply(IDOK),
                     Reply(IDOK)});
    Run();
    EXPECT_EQ(Shown(), (FirstThree() + Lines{Prompt(2, IDCANCEL), Question(IDNO), Prompt(2, IDOK), "bar 4", Done} +
                           RestartEnd()));
}

TEST_F(DiskPrompt, CancelThenYesStopsTheUpdate)
{
    TwoDisks();
    // The second Yes means stop. The two OKs after it answer the stop message and the restart
    // notice.
    standin::Script({Reply(IDYES), Reply(IDCANCEL), Reply(IDYES), Reply(IDOK), Reply(IDOK)});
    Run();
    // The bar stands at the entries finished; no completion box.
    EXPECT_EQ(Shown(), (FirstThree() + Lines{Prompt(2, IDCANCEL), Question(IDYES),
                                            u8"box 0x10 업데이트를 중지하겠습니다. = 1"} +
                           RestartEnd()));
    // Stopping does not undo the entries already applied.
    EXPECT_EQ(Files("C:\\GAME"), "ONE.TXT THREE.TXT TWO.TXT");
    // A stopped run still schedules the temporary Brevant.bin for deletion.
    EXPECT_EQ(ScheduledDeletion(), "NT C:\\TEMP\\Brevant.bin;");
}

TEST_F(DiskPrompt, KeysTypedAheadNeitherAnswerThePromptNorStopTheUpdate)
{
    // Escape and Enter pressed while disk 1's files are copied (here right
    // after the Yes to the update) would be Cancel to the prompt and Yes,
    // stop, to the question; Enter pressed before the question shows (here
    // as Cancel is clicked) would stop it too. Each waits for its answer.
    struct Case {
        const char* about;
        std::vector<int> keysBeforeThePrompt, keysBeforeTheQuestion;
    } cases[] = {{"before the prompt", {VK_ESCAPE, VK_RETURN}, {}}, {"before the question", {}, {VK_RETURN}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.about);
        Fresh();
        TwoDisks();
        RemoveDisk(2);
        // Builds a reply action that types the keys. It holds its own copy of them because it runs
        // later, inside Run(); with an empty list it does nothing.
        auto type = [](const std::vector<int>& keys) {
            return [keys] {
                for (int key : keys)
                    standin::TypeAhead(key);
            };
        };
        standin::Script({Reply(IDYES, type(c.keysBeforeThePrompt)), Reply(IDCANCEL, type(c.keysBeforeTheQuestion)),
                         Reply(IDNO, [this] { InsertDisk(2); }), Reply(IDOK), Reply(IDOK)});
        Run();
        // Both cases must show the same lines: the prompt gets the scripted Cancel and the
        // question the scripted No, not the typed keys.
        EXPECT_EQ(Shown(), (FirstThree() + Lines{Prompt(2, IDCANCEL), Question(IDNO), "bar 4", Done} + RestartEnd()));
        EXPECT_EQ(InstalledBytes("FOUR.TXT"), "FOUR.TXT");
        // The typed keys must be gone, not left queued for a later box.
        EXPECT_EQ(standin::KeysWaiting(), 0);
    }
}

TEST_F(DiskPrompt, SplitFileGathersEachPartBeforeTheNextPrompt)
{
    // One entry in three parts, from disks 1, 2 and 3. A part's file is the source name followed
    // by the part's number, as in MOVIE.AVI2.
    Info({u8"APPNAME=판타지", "REGISTRY=Fantasy", "1+2+3:MOVIE.AVI>MOVIE.AVI"});
    Medium("MOVIE.AVI1", "one ");
    Medium("MOVIE.AVI2", "two ");
    Medium("MOVIE.AVI3", "three");
    InsertDisk(1);
    // Part 1 needs no prompt as disk 1 is in, so this first OK answers the prompt for disk 2.
    standin::Script({Reply(IDYES), Reply(IDOK, [this] {
                         EXPECT_EQ(Files("C:\\TEMP"), "MOVIE.AVI1");
                         RemoveDisk(1);
                         InsertDisk(2);
                     }),
                     Reply(IDOK, [this] {
                         EXPECT_EQ(Files("C:\\TEMP"), "MOVIE.AVI1 MOVIE.AVI2");
                         // Nothing is installed until the last part has been fetched.
                         EXPECT_FALSE(IsInstalled("MOVIE.AVI"));
                         RemoveDisk(2);
                         InsertDisk(3);
                     }),
                     Reply(IDOK), Reply(IDOK)});
    Run();
    // The bar counts entries, not parts: the range is 0-1, and the one step comes after the join.
    EXPECT_EQ(Shown(), (Start() + AskedYes() +
                           Lines{"bar range 0-1", "bar step 1", Prompt(2, IDOK), Prompt(3, IDOK), "bar 1", Done} +
                           RestartEnd()));
    EXPECT_EQ(InstalledBytes("MOVIE.AVI"), "one two three");
    EXPECT_EQ(Files("C:\\TEMP"), "");
}

TEST_F(DiskPrompt, SameDiskTwiceIsTestedTwiceAndPromptedOnce)
{
    // The digit in a part's name is its place in the list, not its disk: both parts are on disk 2,
    // yet they are MOVIE.AVI1 and MOVIE.AVI2.
    Info({u8"APPNAME=판타지", "REGISTRY=Fantasy", "2+2:MOVIE.AVI>MOVIE.AVI"});
    Medium("MOVIE.AVI1", "one ");
    Medium("MOVIE.AVI2", "two");
    standin::Script({Reply(IDYES), Reply(IDOK, [this] { InsertDisk(2); }), Reply(IDOK), Reply(IDOK)});
    Run();
    // Boxes() leaves out the bar lines, so the first line of AskedYes() and of RestartEnd() is
    // enough here.
    EXPECT_EQ(Boxes(), (Lines({AskedYes()[0], Prompt(2, IDOK), Done, RestartEnd()[0]})));
    EXPECT_EQ(InstalledBytes("MOVIE.AVI"), "one two");
}

TEST_F(DiskPrompt, MissingFileBesideItsMarkerIsACopyError)
{
    // GONE.TXT is listed but never put on the medium, while its disk's marker is there.
    Info({u8"APPNAME=판타지", "REGISTRY=Fantasy", "1:GONE.TXT"});
    InsertDisk(1);
    standin::Script({Reply(IDYES), Reply(IDOK), Reply(IDOK)});
    Run();
    // The marker is found, so no disk prompt comes, and the failed entry does not step the bar.
    // With no ">" in the entry, the file would be installed under its source name.
    EXPECT_EQ(Shown(), (Start() + AskedYes() +
                           Lines{"bar range 0-1", "bar step 1",
                                 u8"box 0x10 'A:\\GONE.TXT' 파일을\\n 'C:\\GAME\\GONE.TXT' 파일에 복사할 수 없습니다. = 1"} +
                           RestartEnd()));
}

} // namespace
