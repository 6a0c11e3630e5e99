/*
 * Answers system calls about folders, profile files, started programs and message texts from one
 * in-memory state instead of the host. Setters fill that state, the calls read or change it, and
 * two accessors show the profile lines and started programs that the calls recorded. A reset hook
 * restores the defaults. The time conversions are plain arithmetic on 100-nanosecond ticks, with
 * the bias as their only stored input. Except for ExitProcess and SystemTimeToFileTime, the calls
 * ask ShouldFail first and return their failure result before changing any of the state.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "standin/control.h"
#include "standin/own_work.h"
#include "standin/windows.h"

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info)
{
    const standin::OwnWork own;
    if (standin::ShouldFail("GetVersionExA"))
        return FALSE;
    // The caller must fill in the size field before the call. A larger structure is accepted, but
    // only the basic fields are written.
    if (info == nullptr || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const bool nt = standin::IsWindowsNT();
    // The major version is the same for both systems, so callers can tell them apart only by the
    // other fields.
    info->dwMajorVersion = 4;
    info->dwMinorVersion = nt ? 0 : 10;
    info->dwBuildNumber = nt ? 1381 : 2222;
    info->dwPlatformId = nt ? VER_PLATFORM_WIN32_NT : VER_PLATFORM_WIN32_WINDOWS;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

#include <map>
#include <string>
#include <vector>

#include "standin/internal.h"
#include "standin/system_control.h"

namespace standin {
namespace {

// The initialisers here are also the reset values, because ResetSystem assigns a freshly built
// object.
struct SystemState {
    std::string moduleFileName = "C:\\TEMP\\Brevant.bin";
    std::string tempPath = "C:\\TEMP\\";
    std::string windowsDirectory = "C:\\WINDOWS";
    int bias = 0;
    std::vector<ProfileLine> profileLines; // every profile file's lines, in order
    std::vector<StartedProgram> started;
    // On the platform a result above 31 means success, so by default a started program counts as
    // running.
    unsigned winExecResult = 33;
    std::map<unsigned long, std::string> texts = {
        {2, "지정된 파일을 찾을 수 없습니다.\r\n"},
        {3, "지정된 경로를 찾을 수 없습니다.\r\n"},
        {5, "액세스가 거부되었습니다.\r\n"},
        {32, "다른 프로세스가 파일을 사용 중이기 때문에 프로세스가 액세스 할 수 없습니다.\r\n"},
    };
};

// Built on first use, so it is ready even when static initialisation in another file gets here
// first.
SystemState& Sys() { static SystemState s; return s; }
// The contents are replaced but the object stays, so references from ProfileLines and
// StartedPrograms remain valid and then show empty lists.
void ResetSystem() { Sys() = SystemState{}; }
// The comma expression runs AddResetHook during static initialisation; the value true only gives
// the constant something to hold.
const bool registered = (AddResetHook(ResetSystem), true);

// The default temp path has 8 characters: a size of 8 returns 9 and leaves the buffer alone, a
// size of 9 returns 8.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size)
{
    // As the platform: the length when it fits, else the size needed.
    if (text.size() + 1 > size)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

// Profile files, sections and keys are named without regard to letter case.
bool SameText(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// File names are compared as text, so two spellings of one path count as two files.
bool InSection(const ProfileLine& line, const char* fileName, const char* section)
{
    return SameText(line.fileName, fileName) && SameText(line.section, section);
}

} // namespace

void SetModuleFileName(const std::string& windowsPath) { Sys().moduleFileName = windowsPath; }
void SetTempPath(const std::string& windowsPath) { Sys().tempPath = windowsPath; }
void SetWindowsDirectory(const std::string& windowsPath) { Sys().windowsDirectory = windowsPath; }
void SetTimeZoneBias(int minutes) { Sys().bias = minutes; }
const std::vector<ProfileLine>& ProfileLines() { return Sys().profileLines; }
const std::vector<StartedProgram>& StartedPrograms() { return Sys().started; }
void SetWinExecResult(unsigned result) { Sys().winExecResult = result; }
void SetSystemText(unsigned long code, const std::string& text) { Sys().texts[code] = text; }

} // namespace standin

using namespace standin;

DWORD WINAPI GetModuleFileNameA(HMODULE, LPSTR fileName, DWORD size)
{
    const standin::OwnWork own;
    if (ShouldFail("GetModuleFileNameA"))
        return 0;
    const std::string& name = Sys().moduleFileName;
    // Must come before the cut below, where size - 1 would wrap around for zero.
    if (size == 0)
        return 0;
    if (name.size() + 1 > size) {
        // The platform cuts the name and reports the buffer full.
        std::memcpy(fileName, name.c_str(), size - 1);
        // With the default name and a size of 10, the buffer gets "C:\TEMP\B" and a zero, and 10
        // is returned.
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, name.c_str(), name.size() + 1);
    return static_cast<DWORD>(name.size());
}

DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer)
{
    const standin::OwnWork own;
    if (ShouldFail("GetTempPathA"))
        return 0;
    // An empty path counts as having no temp folder, and the caller gets an error code along with
    // the 0.
    if (Sys().tempPath.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    return CopyOut(Sys().tempPath, buffer, size);
}

DWORD WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size)
{
    const standin::OwnWork own;
    if (ShouldFail("GetWindowsDirectoryA"))
        return 0;
    return CopyOut(Sys().windowsDirectory, buffer, size);
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    const standin::OwnWork own;
    if (ShouldFail("WritePrivateProfileStringA", fileName ? fileName : ""))
        return FALSE;
    if (!section || !key || !value || !fileName)
        Unimplemented("WritePrivateProfileStringA without a section, key, value or file");
    // As the platform: the first line of that key gets the value; a key not
    // there yet is added at the end of its section.
    auto& lines = Sys().profileLines;
    auto last = lines.end();
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        if (!InSection(*line, fileName, section))
            continue;
        if (SameText(line->key, key)) {
            // Only the value changes: the key keeps its first spelling, and later lines with the
            // same key stay as they are.
            line->value = value;
            return TRUE;
        }
        last = line;
    }
    // last still equals end() when the section is new, and end() + 1 would be invalid; the line
    // then goes to the end of the list.
    lines.insert(last == lines.end() ? lines.end() : last + 1, ProfileLine{section, key, value, fileName});
    return TRUE;
}

DWORD WINAPI GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName)
{
    const standin::OwnWork own;
    if (ShouldFail("GetPrivateProfileSectionA", fileName ? fileName : "")) {
        // Two zeros form an empty list, so a caller that walks the buffer despite the failure
        // stops at once.
        if (size > 1)
            buffer[0] = buffer[1] = '\0';
        return 0;
    }
    if (size < 2)
        Unimplemented("GetPrivateProfileSectionA with a buffer of fewer than 2 bytes");
    std::string text;
    for (const ProfileLine& line : Sys().profileLines)
        if (InSection(line, fileName, section))
            text += line.key + "=" + line.value + std::string(1, '\0');
    // As the platform: what does not fit is cut, and size - 2 tells so.
    if (text.size() + 1 > size) {
        // The text counts the zero after each line. For the single line "a=1" it is 4 bytes: a
        // size of 5 returns 4, while a size of 4 stores "a=" with two zeros and returns 2.
        std::memcpy(buffer, text.data(), size - 2);
        buffer[size - 2] = buffer[size - 1] = '\0';
        return size - 2;
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    // A filled list already ends in its last line's zero and needs one more; an empty one needs
    // both written.
    if (text.empty())
        buffer[1] = '\0';
    return static_cast<DWORD>(text.size());
}

BOOL WINAPI WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR fileName)
{
    const standin::OwnWork own;
    if (ShouldFail("WritePrivateProfileSectionA", fileName ? fileName : ""))
        return FALSE;
    if (!section || !lines || !fileName)
        Unimplemented("WritePrivateProfileSectionA without a section, lines or file");
    // The section's lines are replaced, where the section stood.
    auto& all = Sys().profileLines;
    std::vector<ProfileLine> written;
    // The input is a run of zero-terminated lines closed by an empty one. If it starts with the
    // empty one, nothing is written and the section is simply removed.
    for (const char* line = lines; *line != '\0'; line += std::strlen(line) + 1) {
        // The first equals sign divides the line, so "a=b=c" has the key a and the value b=c.
        const char* equals = std::strchr(line, '=');
        if (equals == nullptr)
            Unimplemented("WritePrivateProfileSectionA with a line without '='");
        written.push_back(ProfileLine{section, std::string(line, equals), equals + 1, fileName});
    }
    auto at = all.end();
    for (auto line = all.begin(); line != all.end();) {
        if (InSection(*line, fileName, section)) {
            line = all.erase(line);
            // Taken anew after each erase, which invalidates iterators from that point on. If the
            // section's lines were scattered, the new ones go where the last old one stood.
            at = line;
        } else {
            ++line;
        }
    }
    all.insert(at, written.begin(), written.end());
    return TRUE;
}

UINT WINAPI WinExec(LPCSTR commandLine, UINT show)
{
    const standin::OwnWork own;
    if (ShouldFail("WinExec", commandLine))
        return 2; // ERROR_FILE_NOT_FOUND, as the platform answers below 32
    // Nothing is run. The command is recorded even if SetWinExecResult chose a failing result, but
    // not when a fault was injected.
    Sys().started.push_back(StartedProgram{commandLine, show});
    return Sys().winExecResult;
}

void WINAPI ExitProcess(UINT exitCode)
{
    const standin::OwnWork own;
    std::fprintf(stderr, "standin: the program called ExitProcess(%u)\n", exitCode);
    // Ends the process abnormally, so the program's exit code appears only in the message above.
    std::abort();
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* universal, LPFILETIME local)
{
    const standin::OwnWork own;
    if (ShouldFail("FileTimeToLocalFileTime"))
        return FALSE;
    // The bias is in minutes and is added: 540 gives 324000000000 ticks, nine hours later. Signed
    // arithmetic lets a negative bias move the time back.
    const std::int64_t shift = static_cast<std::int64_t>(Sys().bias) * 60 * 10000000;
    *local = FromTicks(static_cast<std::uint64_t>(static_cast<std::int64_t>(ToTicks(*universal)) + shift));
    return TRUE;
}

namespace {
// Days from 1601-01-01 to a civil date and back (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day last; January and February therefore
    // belong to the year before.
    y -= m <= 2;
    // Rounds down for negative years too, so that yoe stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March is month 0 here, and (153 * month + 2) / 5 gives the days before it: 31 for April, 61
    // for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year is 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 -
    // 719468 is 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468; // days since 1970-01-01
}
// File times count from 1601 while the day arithmetic counts from 1970; this bridges the two.
constexpr std::int64_t kDays1601To1970 = 134774;
} // namespace

BOOL WINAPI FileTimeToSystemTime(const FILETIME* time, LPSYSTEMTIME out)
{
    const standin::OwnWork own;
    if (ShouldFail("FileTimeToSystemTime"))
        return FALSE;
    const std::uint64_t ticks = ToTicks(*time);
    if (ticks >= 0x8000000000000000ull) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A day has 864000000000 ticks. Dates before 1970 give negative days.
    std::int64_t days = static_cast<std::int64_t>(ticks / 864000000000ull) - kDays1601To1970;
    const std::uint64_t inDay = ticks % 864000000000ull;
    // The remainder of a negative number is negative, hence the + 7. Sunday is 0: day -1 gives (-1
    // + 7 + 4) % 7 = 3, a Wednesday.
    const std::int64_t weekday = ((days % 7) + 7 + 4) % 7; // 1970-01-01 was a Thursday
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days before dividing by 365. The last term matters on an era's final day:
    // 146096 - 100 + 4 - 1 gives year 399, where 146000 would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Reverses the month formula of DaysFromCivil: doy 306 gives mp 10, day 1 and month 1, so
    // January 1.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February move back to the civil year they belong to.
    out->wYear = static_cast<WORD>(y + (m <= 2));
    out->wMonth = static_cast<WORD>(m);
    out->wDay = static_cast<WORD>(d);
    out->wDayOfWeek = static_cast<WORD>(weekday);
    out->wHour = static_cast<WORD>(inDay / 36000000000ull);
    out->wMinute = static_cast<WORD>(inDay / 600000000ull % 60);
    out->wSecond = static_cast<WORD>(inDay / 10000000ull % 60);
    out->wMilliseconds = static_cast<WORD>(inDay / 10000ull % 1000);
    return TRUE;
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* in, LPFILETIME time)
{
    const standin::OwnWork own;
    // wDayOfWeek plays no part; the date alone decides.
    const std::int64_t days = DaysFromCivil(in->wYear, in->wMonth, in->wDay) + kDays1601To1970;
    // The unsigned 64-bit constants keep the products out of int, which a day's ticks would
    // overflow.
    const std::uint64_t ticks = static_cast<std::uint64_t>(days) * 864000000000ull +
                                (in->wHour * 3600ull + in->wMinute * 60ull + in->wSecond) * 10000000ull +
                                in->wMilliseconds * 10000ull;
    *time = FromTicks(ticks);
    return TRUE;
}

DWORD WINAPI FormatMessageA(DWORD, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size, void*)
{
    const standin::OwnWork own;
    if (ShouldFail("FormatMessageA"))
        return 0;
    // Only the message id selects the text; flags, language and inserts are ignored, and the text
    // is copied as stored.
    auto it = Sys().texts.find(messageId);
    // An unknown code and a buffer too small for text and zero give the same error, with nothing
    // written.
    if (it == Sys().texts.end() || it->second.size() + 1 > size) {
        SetLastError(317); // ERROR_MR_MID_NOT_FOUND
        return 0;
    }
    std::memcpy(buffer, it->second.c_str(), it->second.size() + 1);
    return static_cast<DWORD>(it->second.size());
}
