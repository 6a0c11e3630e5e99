// Shared inside the stand-in only.
#pragma once

#include <cstdint>
#include <string>

#include "standin/files.h"

namespace standin {

void ResetFiles();

// The host path of a Windows path, with existing components resolved without
// regard to case; the last component keeps its given case when it does not
// exist. Empty when the drive is not mapped.
std::string Resolve(const char* windowsPath);

// The long name in a host folder whose short name (by GetShortPathNameA's
// rule) is name, so that a short path names its file as on the platform;
// empty when name is no short name with a '~' or none has it.
std::string LongNameOfShort(const std::string& hostFolder, const std::string& name);

// The host path behind an open file handle, or empty.
std::string HandlePath(HANDLE handle);
// The Windows name an open file handle was opened with, or empty.
std::string HandleName(HANDLE handle);
// Moves an open file handle's position (SEEK_SET, SEEK_CUR or SEEK_END) and
// returns it; -1 for a handle that is not open or a position before 0.
std::int64_t SeekHandle(HANDLE handle, std::int64_t offset, int origin);

// The LZ calls' handles of packed files: 16 values from the first. File
// handles never take these values, so that a file handle handed to the LZ
// calls (an HFILE) is never taken for a packed file's handle.
constexpr std::uintptr_t kFirstLzHandle = 0x400;
constexpr int kLzHandles = 16;

// Times kept as the platform keeps them: 100-ns units since 1601 (UTC).
std::uint64_t ToTicks(const FILETIME& time);
FILETIME FromTicks(std::uint64_t ticks);

// Attributes that the host cannot hold (hidden, system) are kept aside.
DWORD HostAttributes(const std::string& hostPath);
bool IsReadOnly(const std::string& hostPath);

// How much CopyFileA copies of a source (the Windows path it was given),
// and the error it fails with then (NO_ERROR: none): all of it and none,
// unless a test cut such copies short (CutCopies).
struct CopyCut {
    std::uint64_t bytes;
    DWORD error;
};
CopyCut CopyCutOf(const std::string& source);

} // namespace standin
