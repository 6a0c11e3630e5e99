// Shared inside the stand-in only.
#pragma once

#include <string>

#include "standin/files.h"

namespace standin {

void ResetFiles();

// The host path of a Windows path, with existing components resolved without
// regard to case; the last component keeps its given case when it does not
// exist. Empty when the drive is not mapped.
std::string Resolve(const char* windowsPath);

// The host path behind an open file handle, or empty.
std::string HandlePath(HANDLE handle);

// Times kept as the platform keeps them: 100-ns units since 1601 (UTC).
std::uint64_t ToTicks(const FILETIME& time);
FILETIME FromTicks(std::uint64_t ticks);

// Attributes that the host cannot hold (hidden, system) are kept aside.
DWORD HostAttributes(const std::string& hostPath);
bool IsReadOnly(const std::string& hostPath);

} // namespace standin
