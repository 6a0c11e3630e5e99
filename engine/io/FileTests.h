// Questions about files that the update asks; none of them raises, except
// GetExpandedSize.
#pragma once

#include <cstdint>

// True when the path names an existing file or directory.
bool FileExists(const char* path);
// True when the path names an existing directory.
bool IsDirectory(const char* path);
// True when the installed file's last-write time is the same as or later than
// the new file's; false also when either cannot be opened or timed.
bool InstalledIsNotOlder(const char* newPath, const char* installedPath);
// The file's size after LZ expansion (its length when it is not packed).
// Raises File::ExceptOpen.
std::int32_t GetExpandedSize(const char* path);
