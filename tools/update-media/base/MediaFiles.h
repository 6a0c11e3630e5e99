// Files on the maker's computer, named by UTF-8 paths (also on Windows,
// where the tool's own names may hold any character).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

std::filesystem::path HostPath(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

// Whole contents of a regular file (through a link too); raises MediaError
// naming the file, also when it is none (HostInput).
std::string ReadHostFile(const std::string& path);
// Creates or replaces the file with data and gives it the last-write time
// (seconds and nanoseconds since 1970, UTC). Raises MediaError.
void WriteHostFile(const std::string& path, const std::string& data, std::int64_t seconds, std::int32_t nanoseconds);

// Whether path lies in folder, at any depth below it (not the folder
// itself), once links and '..' are resolved; path need not exist yet.
bool HostPathLiesIn(const std::string& path, const std::string& folder);

struct HostTime {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;
    bool operator<(const HostTime& other) const
    {
        return seconds != other.seconds ? seconds < other.seconds : nanoseconds < other.nanoseconds;
    }
};
// Last-write time of a file; raises MediaError.
HostTime HostWriteTime(const std::string& path);
