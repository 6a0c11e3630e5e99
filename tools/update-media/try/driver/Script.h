// The answers of one scenario, read from a UTF-8 text file.
//
// One action a line; blank lines and lines starting with '#' are skipped.
// Each window that has buttons takes actions up to and including one click:
//   click <id>          click the button with that control id (BM_CLICK)
//   click-text <text>   click the button whose text is exactly <text>
//   disk <folder>       before the click, replace everything on A:\ with the
//                       contents of <folder> (a Windows path): a disk change;
//                       a plain number n names the folder n of the driver's
//                       --disks folder (the set's disk n)
//   type-ahead <file>   with this window's click, press Enter three times as
//                       the keyboard does (SendInput, to the window in front,
//                       which must be this window's program's), and check
//                       that the file <file> does not exist yet: the window
//                       closes on the click, and the keys wait for the next
//                       question while the run is busy up to <file>. When
//                       <file> is already there, or another program's window
//                       is in front, the run is inconclusive: it is ended,
//                       and the driver's exit code says so (3)
//   auto                answer this window and every later one by default:
//                       at a disk prompt the disk asked for is inserted and
//                       OK clicked (Cancel when the set has no such disk);
//                       elsewhere Yes where there is one, else OK
#pragma once

#include <string>
#include <vector>

struct Action {
    enum Kind { Click, ClickText, Disk, TypeAhead, Auto } kind;
    int id = 0;
    std::wstring text; // ClickText: the button text; Disk: the folder; TypeAhead: the file
    int line = 0;
};

// Reads the script; raises std::runtime_error naming the bad line.
std::vector<Action> ReadScript(const std::wstring& path);

// UTF-8 and UTF-16 conversions of the driver.
std::wstring FromUtf8(const std::string& text);
std::string ToUtf8(const std::wstring& text);
