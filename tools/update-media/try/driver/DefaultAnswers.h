// The driver's default answers (the script's "auto"): at a disk prompt the
// disk asked for goes into drive A: and OK is clicked; Cancel when the set
// has no such disk, or when the disk just inserted is asked for again (its
// marker is missing), so that a prompt cannot repeat for ever. Any other
// window: Yes, else OK, else its first button.
#pragma once

#include <string>

#include "Windows.h"

class DefaultAnswers {
public:
    struct Answer {
        int id;            // the button to click; -1 when the window has none
        std::wstring disk; // the folder to put in drive A: before the click, or empty
        std::string note;  // a line for the transcript, or empty
    };

    // disks: the folder that holds the set's disks as folders 1, 2, ...; may be empty.
    explicit DefaultAnswers(const std::wstring& disks) : disks(disks) {}
    Answer For(const DialogWindow& dialog);

private:
    std::wstring disks;
    int lastInserted = 0;
};

// The number of the disk that a disk prompt asks for; 0 when the window is
// no disk prompt.
int PromptedDisk(const DialogWindow& dialog);
