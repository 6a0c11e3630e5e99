#include "tests/scenario/Scenario.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/Platform.h"
#include "engine/shell/UpdateRun.h"
#include "standin/control.h"
#include "standin/registry_control.h"
#include "standin/system_control.h"
#include "tests/support/SzddLiteral.h"

using standin::UiEvent;
using standin::Utf8;

namespace {

std::string Hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Keeps one event on one line: a line feed in a box text becomes a backslash and an n, which is
// why RestartEnd spells it that way.
std::string OneLine(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

} // namespace

void Scenario::SetUp()
{
    folder.Drive('C');
    folder.Drive('A');
    folder.MakeDirectory("C:\\TEMP");
    folder.MakeDirectory("C:\\GAME");
    module = standin::LoadResourceScript(ZEMA_SOURCE_DIR "/engine/resources/Brevant.rc");
    standin::SetTimeZoneBias(9 * 60);
    // The install directory is given only inside this string, as the folder of the file after -f.
    // A test that points it at C:\GONE gets the "not set up" box.
    standin::SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fantasy",
                       "UninstallString", "C:\\WINDOWS\\UNINST.EXE -f*C:\\GAME\\DeIsL1.isu");
}

void Scenario::TearDown() {}

void Scenario::Info(const Lines& lines)
{
    std::string text;
    // Every line ends in CR LF, the last one too. Empty lines still create an empty file, so a
    // test for a missing info file must not call this at all.
    for (const auto& line : lines)
        text += standin::Cp949(line) + "\r\n";
    folder.Write("A:\\Corvell.fix", text);
}

void Scenario::Medium(const std::string& name, const std::string& bytes, std::uint64_t ticks)
{
    folder.Write("A:\\" + name, bytes);
    // The time is set after the write, which would otherwise replace it. Zero leaves the time the
    // write gave.
    if (ticks != 0)
        folder.SetWriteTime("A:\\" + name, ticks);
}

void Scenario::PackedMedium(const std::string& name, const std::string& data, std::uint64_t ticks)
{
    Medium(name, PackLiteral(data), ticks);
}

void Scenario::InsertDisk(int n) { folder.Write("A:\\disk" + std::to_string(n) + ".fix", ""); }

// The result is ignored, so taking out a disk that is not in is no error.
void Scenario::RemoveDisk(int n) { std::remove(standin::HostPath("A:\\disk" + std::to_string(n) + ".fix").c_str()); }

void Scenario::Installed(const std::string& name, const std::string& bytes, std::uint64_t ticks)
{
    folder.Write("C:\\GAME\\" + name, bytes);
    if (ticks != 0)
        folder.SetWriteTime("C:\\GAME\\" + name, ticks);
}

std::string Scenario::InstalledBytes(const std::string& name) const { return folder.Read("C:\\GAME\\" + name); }

bool Scenario::IsInstalled(const std::string& name) const { return folder.Exists("C:\\GAME\\" + name); }

void Scenario::Run(const std::string& commandLine)
{
    // WinMain takes a writable, terminated string; this copy stays alive until the call returns.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    EXPECT_EQ(WinMain(module, nullptr, const_cast<char*>(ArgumentString(line.data())), SW_SHOWNORMAL), 0);
    EXPECT_EQ(standin::UnusedAnswers(), 0) << "answers left over in the script";
    EXPECT_EQ(standin::OpenHandles(), 0) << "files left open";
}

// Walks the whole journal on each call, so the expectations inside are checked again whenever
// Shown or Boxes is called.
Lines Scenario::Shown() const
{
    Lines lines;
    for (const UiEvent& event : standin::UiJournal()) {
        switch (event.kind) {
        case UiEvent::CommonControls:
            lines.push_back("controls");
            break;
        case UiEvent::DialogOpened:
            // Owners are given as dialog numbers, 0 for none: dialog 102 stands alone and any
            // other must belong to it.
            EXPECT_EQ(event.owner, event.dialog == 102 ? 0 : 102) << "the owner of dialog " << event.dialog;
            lines.push_back("open " + std::to_string(event.dialog));
            break;
        case UiEvent::DialogAnswered:
            lines.push_back("answer " + std::to_string(event.dialog) +
                            (event.answer == standin::Answer::Escape ? " escape"
                                                                     : " click " + std::to_string(event.control)));
            break;
        case UiEvent::DialogClosed:
            lines.push_back("close " + std::to_string(event.dialog) + " = " + std::to_string(event.result));
            break;
        case UiEvent::Box:
            EXPECT_EQ(Utf8(event.caption), u8"ZEMA 업데이트 ") << Utf8(event.text);
            lines.push_back((event.owner == 102 ? std::string("box ") : "box@" + std::to_string(event.owner) + " ") +
                            Hex(event.flags) + " " + OneLine(Utf8(event.text)) + " = " +
                            std::to_string(event.result));
            break;
        case UiEvent::SetText:
            if (event.dialog == 102 && event.control == 1002)
                lines.push_back("title " + Utf8(event.text));
            else
                lines.push_back("text " + std::to_string(event.dialog) + "." + std::to_string(event.control) + " " +
                                Utf8(event.text));
            break;
        case UiEvent::Progress:
            EXPECT_EQ(event.dialog, 102);
            EXPECT_EQ(event.control, 1000);
            // The range comes packed in lParam, minimum in the low word and maximum in the high
            // one: 0x00040000 gives "bar range 0-4". A parameter that should be zero and is not
            // adds a suffix, so an exact comparison fails.
            if (event.message == PBM_SETRANGE)
                lines.push_back("bar range " + std::to_string(LOWORD(event.lParam)) + "-" +
                                std::to_string(HIWORD(event.lParam)) + (event.wParam != 0 ? " (wParam!)" : ""));
            else if (event.message == PBM_SETSTEP)
                lines.push_back("bar step " + std::to_string(event.wParam) + (event.lParam != 0 ? " (lParam!)" : ""));
            else if (event.message == PBM_STEPIT)
                lines.push_back("bar " + std::to_string(event.position) +
                                (event.wParam != 0 || event.lParam != 0 ? " (parameters!)" : ""));
            else
                lines.push_back("bar message " + Hex(event.message));
            break;
        case UiEvent::Cursor:
            // 32514 is IDC_WAIT.
            lines.push_back(event.control == 32514 ? "cursor wait" : "cursor " + std::to_string(event.control));
            break;
        case UiEvent::Repaint:
            lines.push_back("repaint " + std::to_string(event.dialog));
            break;
        case UiEvent::KeyTaken:
            lines.push_back("key " + (event.dialog != 0 ? std::to_string(event.dialog) : std::string("box")) +
                            (event.message == WM_KEYDOWN ? " down " : " up ") + Hex(event.control) + " = " +
                            std::to_string(event.result));
            break;
        }
    }
    return lines;
}

Lines Scenario::Boxes() const
{
    Lines boxes;
    // The bare prefix takes in "box@103 ..." as well as "box 0x34 ...".
    for (const auto& line : Shown())
        if (line.compare(0, 3, "box") == 0)
            boxes.push_back(line);
    return boxes;
}

std::string Scenario::AnsweredText(int dialog, int control, int nth) const
{
    // nth counts from 0 and goes down only on answers of this dialog, because the tests before it
    // short-circuit. With nth = 1 the first match compares 1 and the second compares 0 and is
    // taken.
    for (const UiEvent& event : standin::UiJournal())
        if (event.kind == UiEvent::DialogAnswered && event.dialog == dialog && nth-- == 0)
            return Utf8(standin::TextOf(event, control));
    return "(not answered)";
}

Lines Scenario::Start(const std::string& appName)
{
    return {"controls", "open 102", u8"title 「" + appName + u8"」의 업데이트"};
}

Lines Scenario::AskedYes(const std::string& appName)
{
    return {u8"box 0x34 「" + appName + u8"」를 업데이트 하시겠습니까？ = 6", "cursor wait", "repaint 102"};
}

Lines Scenario::RestartEnd()
{
    return {u8"box 0x40 ZEMA 업데이트 템포러리 파일을 삭제하시려면 \\n시스템을 재시작하십시오. = 1", "close 102 = 0"};
}

// Reads both mechanisms whatever the Windows family, so an entry made through the wrong one shows
// up in the comparison.
std::string Scenario::ScheduledDeletion() const
{
    std::string scheduled;
    // An empty new name means deletion at restart and prints no arrow: "NT C:\TEMP\Brevant.bin;".
    for (const auto& pending : standin::PendingRenames())
        scheduled += "NT " + pending.existing + (pending.newName.empty() ? "" : " -> " + pending.newName) + ";";
    for (const auto& write : standin::ProfileLines())
        scheduled += write.fileName + " [" + write.section + "] " + write.key + "=" + write.value + ";";
    return scheduled;
}

// The listing is split at blanks, sorted and joined again, so results do not depend on the order
// of the listing. File names used with it must contain no blank.
std::string Scenario::Files(const std::string& windowsDirectory) const
{
    std::vector<std::string> names;
    std::string listing = folder.Listing(windowsDirectory);
    std::size_t at = 0;
    while (at < listing.size()) {
        std::size_t blank = listing.find(' ', at);
        if (blank == std::string::npos)
            blank = listing.size();
        names.push_back(listing.substr(at, blank - at));
        at = blank + 1;
    }
    std::sort(names.begin(), names.end());
    std::string sorted;
    for (const auto& name : names)
        sorted += (sorted.empty() ? "" : " ") + name;
    return sorted;
}

void Scenario::Fresh()
{
    // The reset has to come before SetUp, or it would wipe the registry entry and time zone just
    // set.
    standin::Reset();
    SetUp();
}

// Lines is only an alias of a standard vector, so argument-dependent lookup searches std and not
// the global namespace. An operator+ declared in a nearer namespace would hide this one.
Lines operator+(Lines first, const Lines& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
