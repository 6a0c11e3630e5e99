// What tests can do with the stand-in that a real platform cannot: map drive
// letters to host folders, make chosen calls fail, and count calls.
// Each area adds its own controls in a header of its own (registry, ui, ...).
#pragma once

#include <string>
#include <vector>

#include "standin/base.h"

namespace standin {

// Forgets every mapping, fault, count and state of every area, and closes
// every handle still open. Call it at the start of each test.
void Reset();

// Maps drive letter 'A'..'Z' to a host folder. Paths without a drive letter
// are taken relative to the current directory (SetCurrentDirectory below).
void MapDrive(char letter, const std::string& hostFolder);
// The current directory for relative paths, as a Windows path (default "C:\").
void SetCurrentDirectory(const std::string& windowsPath);
// The host path a Windows path names (the case of existing names resolved);
// empty when the drive is not mapped.
std::string HostPath(const std::string& windowsPath);

// Fault injection. A rule makes calls of one function fail with an error
// code: the nth call counted from now (1-based), or every call from the nth
// on, optionally only calls whose path (or handle's path) contains a text.
struct Fault {
    std::string function;        // "WriteFile", "CloseHandle", "LZCopy", ...
    int nth = 1;                 // which matching call fails
    bool andAfter = false;       // every matching call from the nth on
    std::string pathContains;    // empty: any call
    DWORD error = ERROR_GEN_FAILURE;
};
void FailCall(const Fault& fault);
void ClearFaults();

// Number of calls of a function since the last Reset (failed ones included).
int CallCount(const std::string& function);
// Total number of calls of every function since the last Reset.
int TotalCalls();

// The calls counted since the last Reset, in order, each with the path it
// was about (as fault rules match it; empty where a call has none). Kept
// only while logging is on; Reset turns it off and empties the log.
struct Call {
    std::string function;
    std::string path;
};
void LogCalls(bool on);
const std::vector<Call>& CallLog();

// Number of file handles (and LZ handles) still open.
int OpenHandles();

// For stand-in implementations: counts the call and tells whether it must
// fail; when it must, the last error is set to the fault's code.
bool ShouldFail(const char* function, const std::string& path = std::string());

// Calls that the stand-in does not implement end the test loudly.
[[noreturn]] void Unimplemented(const char* what);

// Each area registers a reset hook that Reset runs.
void AddResetHook(void (*hook)());

} // namespace standin

namespace standin {

// The platform the programs see: Windows NT (default) or the 95 family,
// which has no MoveFileExA.
void SetWindowsNT(bool nt);
bool IsWindowsNT();

// Renames and deletions that MoveFileExA scheduled for the next restart, as
// Windows paths; newName is empty for a deletion.
struct PendingRename {
    std::string existing;
    std::string newName;
};
const std::vector<PendingRename>& PendingRenames();

} // namespace standin
