// Whole runs of the engine against the stand-in: a medium mapped as A:, an
// installation on C: registered in the stand-in's registry, a script of the
// user's answers; then what the user saw (the journal, as readable lines)
// and what is on disk.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "standin/ui_control.h"
#include "tests/support/TestFolder.h"

using Lines = std::vector<std::string>;

class Scenario : public ::testing::Test {
protected:
    // The application "판타지" registered as "Fantasy", installed in C:\GAME;
    // the temp directory C:\TEMP\; the engine's temp copy C:\TEMP\Brevant.bin;
    // local time 9 hours ahead of UTC; Windows NT.
    void SetUp() override;
    void TearDown() override;

    // The info file on the medium, from its lines (UTF-8 in the test, code
    // page 949 on the medium).
    void Info(const Lines& lines);
    // A medium file, and a packed one (SZDD) holding data.
    void Medium(const std::string& name, const std::string& bytes, std::uint64_t ticks = 0);
    void PackedMedium(const std::string& name, const std::string& data, std::uint64_t ticks = 0);
    // Inserts disk n: its marker appears on the medium. RemoveDisk takes it out.
    void InsertDisk(int n);
    void RemoveDisk(int n);
    // An installed file in C:\GAME.
    void Installed(const std::string& name, const std::string& bytes, std::uint64_t ticks = 0);
    std::string InstalledBytes(const std::string& name) const;
    bool IsInstalled(const std::string& name) const;

    // Starts the engine with a command line as the launcher gives it (the
    // platform's start-up takes the program name off) and checks that every
    // answer of the script was used.
    void Run(const std::string& commandLine = "\"C:\\TEMP\\Brevant.bin\" A:\\Brevant.bin");

    // What the user saw, one line per event, in UTF-8:
    //   "controls" (InitCommonControls), "open 103", "close 103 = 6",
    //   "answer 103 click 6" / "answer 103 escape", "title <text>" (control
    //   1002 of dialog 102), "text 103.1004 <text>", "box 0x34 <text> = 6"
    //   ("box@103 ..." when the owner is not the progress dialog),
    //   "cursor wait", "repaint 102", "bar range 0-N", "bar step 1", "bar N",
    //   "key 103 down 0xD = 6" (a key typed ahead taken by dialog 103, or by
    //   a "box", and the button it pressed).
    // Checks on the way what holds for every run: each box carries the
    // engine's caption, dialogs 103 and 104 are owned by the progress dialog.
    Lines Shown() const;
    // The same, only the boxes.
    Lines Boxes() const;
    // The texts of a dialog's controls when the script answered it (the
    // nth answer of that dialog), in UTF-8.
    std::string AnsweredText(int dialog, int control, int nth = 0) const;

    // The lines that every run which parsed the info file starts with, and
    // those that end a run that goes to the restart notice.
    static Lines Start(const std::string& appName = u8"판타지");
    static Lines RestartEnd();
    // "box 0x34 「판타지」를 업데이트 하시겠습니까？ = 6" and the lines after
    // the Yes: the wait cursor and the repaint.
    static Lines AskedYes(const std::string& appName = u8"판타지");

    // The restart-time deletion that the run scheduled (NT or WININIT.INI).
    std::string ScheduledDeletion() const;
    // The files below a directory, sorted, separated by blanks.
    std::string Files(const std::string& windowsDirectory) const;
    // Starts over within one test: a reset stand-in, the same set-up.
    void Fresh();

    TestFolder folder;
    HINSTANCE module = nullptr;
};

Lines operator+(Lines first, const Lines& second);
