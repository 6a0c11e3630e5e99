/*
 * Chooses the answer to a window from its controls alone. PromptedDisk reads a disk number out of
 * the window's text, and For turns it into a folder to insert or a Cancel, or picks a button by a
 * fixed preference when there is no prompt. The object remembers the last disk it handed out, so
 * one object has to serve the whole run.
 */
#include "DefaultAnswers.h"

#include <algorithm>

namespace {

bool HasButton(const DialogWindow& dialog, int id)
{
    return std::any_of(dialog.controls.begin(), dialog.controls.end(),
                       [id](const Control& control) { return control.isButton && control.id == id; });
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

int PromptedDisk(const DialogWindow& dialog)
{
    static const std::wstring Prompt = L" 디스크를 삽입하십시오.";
    for (const auto& control : dialog.controls) {
        const std::wstring& text = control.text;
        if (control.isButton || text.size() <= Prompt.size() ||
            text.compare(text.size() - Prompt.size(), Prompt.size(), Prompt) != 0)
            continue;
        // What stands before the ending must be digits only: "3 디스크를 삽입하십시오." leaves "3". At most
        // nine digits are taken, so the value always fits an int.
        const std::wstring number = text.substr(0, text.size() - Prompt.size());
        if (number.size() <= 9 && number.find_first_not_of(L"0123456789") == std::wstring::npos)
            return _wtoi(number.c_str());
    }
    return 0;
}

DefaultAnswers::Answer DefaultAnswers::For(const DialogWindow& dialog)
{
    const int disk = PromptedDisk(dialog);
    if (disk > 0 && HasButton(dialog, IDOK) && HasButton(dialog, IDCANCEL)) {
        const std::wstring folder = disks.empty() ? std::wstring() : disks + L"\\" + std::to_wstring(disk);
        const bool again = disk == lastInserted;
        // Forgotten before the checks, so only an insertion below sets it again. Disk 2 asked for
        // twice running gives OK, then Cancel; a third request would insert it afresh.
        lastInserted = 0;
        if (again)
            return Answer{IDCANCEL, std::wstring(),
                          "disk " + std::to_string(disk) + " was inserted and is asked for again"};
        if (folder.empty() || !IsFolder(folder))
            return Answer{IDCANCEL, std::wstring(), "the set has no disk " + std::to_string(disk)};
        lastInserted = disk;
        return Answer{IDOK, folder, std::string()};
    }
    // The order of the list is the preference: Yes wins over OK when a window has both.
    for (int id : {IDYES, IDOK})
        if (HasButton(dialog, id))
            return Answer{id, std::wstring(), std::string()};
    for (const auto& control : dialog.controls)
        if (control.isButton)
            return Answer{control.id, std::wstring(), std::string()};
    return Answer{-1, std::wstring(), std::string()};
}
