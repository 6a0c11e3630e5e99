// Test controls of the stand-in's system calls.
#pragma once

#include <string>
#include <vector>

namespace standin {

void SetModuleFileName(const std::string& windowsPath);
// An empty path makes GetTempPathA answer 0.
void SetTempPath(const std::string& windowsPath);
void SetWindowsDirectory(const std::string& windowsPath);
// Minutes to add to UTC for local time (Seoul: 540).
void SetTimeZoneBias(int minutes);

// The lines of every profile file written, as the files hold them now (in
// the order of the files' first writes, each section's lines in order).
struct ProfileLine {
    std::string section, key, value, fileName;
};
const std::vector<ProfileLine>& ProfileLines();

struct StartedProgram {
    std::string commandLine;
    unsigned show;
};
const std::vector<StartedProgram>& StartedPrograms();
void SetWinExecResult(unsigned result);
void SetSystemText(unsigned long code, const std::string& text);

} // namespace standin
