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

struct ProfileWrite {
    std::string section, key, value, fileName;
};
const std::vector<ProfileWrite>& ProfileWrites();

struct StartedProgram {
    std::string commandLine;
    unsigned show;
};
const std::vector<StartedProgram>& StartedPrograms();
void SetWinExecResult(unsigned result);
void SetSystemText(unsigned long code, const std::string& text);

} // namespace standin
