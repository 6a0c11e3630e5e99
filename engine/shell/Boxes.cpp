#include "engine/shell/Boxes.h"

#include <cstring>

#include "common/Format.h"
#include "common/Paths.h"
#include "engine/resources/resource.h"

namespace {

// Box texts hold at most 512 characters; the info file's lines (at most 259)
// keep every name short enough for them.
constexpr std::size_t BoxTextSize = 512;

const char* NameOrEmpty(const char* appName) { return appName != nullptr ? appName : ""; }

int ShowBox(HWND owner, const char* format, const char* appName, UINT flags)
{
    char text[BoxTextSize];
    FormatText(text, sizeof text, format, NameOrEmpty(appName));
    return MessageBoxA(owner, text, BoxCaption, flags);
}

} // namespace

void ShowUpdateTitle(HWND dialog, const char* appName)
{
    static const char format[] = "「%s」의 업데이트";
    // A name too long for the title is shortened at a character boundary,
    // so that the title keeps its frame and no double-byte character is cut.
    const std::size_t frame = sizeof format - 1 - 2; // without "%s"
    char name[PathSize];
    const char* shown = NameOrEmpty(appName);
    const std::size_t room = PathSize - 1 - frame;
    const std::size_t length = Cp949Prefix(shown, room);
    std::memcpy(name, shown, length);
    name[length] = '\0';
    char title[PathSize];
    FormatText(title, sizeof title, format, name);
    SetDlgItemTextA(dialog, IDC_TITLE, title);
}

bool AskStartUpdate(HWND owner, const char* appName)
{
    return ShowBox(owner, "「%s」를 업데이트 하시겠습니까？", appName, MB_YESNO | MB_ICONWARNING) == IDYES;
}

void ReportNotSetUp(HWND owner, const char* appName)
{
    ShowBox(owner, "「%s」이 세트업되어 있지 않습니다.", appName, MB_OK | MB_ICONERROR);
}

void ReportMainOnly(HWND owner, const char* appName)
{
    ShowBox(owner, "이 업데이트는 「%s」본체 전용입니다. ZELVAN에는 사용할 수 없습니다.", appName,
            MB_OK | MB_ICONERROR);
}

void ReportDone(HWND owner, const char* appName)
{
    ShowBox(owner, "「%s」의 업데이트를 완료했습니다.", appName, MB_OK | MB_ICONINFORMATION);
}
