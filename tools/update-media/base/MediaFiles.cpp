/*
 * Reads, writes and compares files named by UTF-8 paths, which HostPath turns into the library's
 * path type. Reading is left to HostInput; writing goes through a stream and then stamps the time
 * by a separate system call. HostWriteTime gives back seconds and nanoseconds since 1970 on both
 * platforms.
 */
#include "tools/update-media/base/MediaFiles.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "tools/update-media/base/HostInput.h"
#include "tools/update-media/base/MediaError.h"

#ifdef _WIN32
#include "common/Platform.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

fs::path HostPath(const std::string& utf8) { return fs::u8path(utf8); }

std::string Utf8Of(const fs::path& path) { return path.u8string(); }

// Compares part by part, not as text: for folder /a/b, /a/b/c lies in it, while /a/bc and /a/b
// itself do not. A path that cannot be resolved counts as outside.
bool HostPathLiesIn(const std::string& path, const std::string& folder)
{
    std::error_code error;
    const fs::path file = fs::weakly_canonical(HostPath(path), error);
    if (error)
        return false;
    const fs::path root = fs::weakly_canonical(HostPath(folder), error);
    if (error)
        return false;
    auto at = file.begin();
    for (const auto& part : root) {
        if (part.empty())
            continue; // the empty last part of a root given with a trailing separator
        if (at == file.end() || *at != part)
            return false;
        ++at;
    }
    // All of root matched; one more non-empty part is needed to be below it.
    for (; at != file.end(); ++at)
        if (!at->empty())
            return true;
    return false;
}

std::string ReadHostFile(const std::string& path) { return HostInput(path).ReadAll(); }

void WriteHostFile(const std::string& path, const std::string& data, std::int64_t seconds, std::int32_t nanoseconds)
{
    {
        std::ofstream out(HostPath(path), std::ios::binary | std::ios::trunc);
        if (!out)
            throw MediaError("%scannot create the file", Where(path).c_str());
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // Closing flushes what is still buffered, so a full disk may show only now. It must also
        // come before the time is set, or a late write would change that time.
        out.close();
        if (!out)
            throw MediaError("%scannot write the file (is the disk full?)", Where(path).c_str());
    }
#ifdef _WIN32
    const std::wstring wide = HostPath(path).wstring();
    HANDLE handle = CreateFileW(wide.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw MediaError("%scannot set the file's time", Where(path).c_str());
    // Counts steps of 100 ns from 1601, so the last term moves the start from 1970. Second 1 with
    // 250 ns adds 10000002 to it.
    const std::uint64_t ticks = static_cast<std::uint64_t>(seconds) * 10000000ull + static_cast<std::uint64_t>(nanoseconds) / 100 + 116444736000000000ull;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    const BOOL stamped = SetFileTime(handle, nullptr, nullptr, &time);
    CloseHandle(handle);
    if (!stamped)
        throw MediaError("%scannot set the file's time", Where(path).c_str());
#else
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = nanoseconds;
    // Access time and write time get the same value.
    times[1] = times[0];
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw MediaError("%scannot set the file's time: %s", Where(path).c_str(), std::strerror(errno));
#endif
}

HostTime HostWriteTime(const std::string& path)
{
    HostTime result;
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(HostPath(path).wstring().c_str(), GetFileExInfoStandard, &data))
        throw MediaError("%scannot read the file's time", Where(path).c_str());
    const std::uint64_t ticks = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // Times before 1970 become 0 instead of wrapping round as unsigned numbers.
    const std::uint64_t since1970 = ticks >= 116444736000000000ull ? ticks - 116444736000000000ull : 0;
    result.seconds = static_cast<std::int64_t>(since1970 / 10000000ull);
    result.nanoseconds = static_cast<std::int32_t>((since1970 % 10000000ull) * 100);
#else
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        throw MediaError("%scannot read the file's time: %s", Where(path).c_str(), std::strerror(errno));
    result.seconds = info.st_mtim.tv_sec;
    result.nanoseconds = static_cast<std::int32_t>(info.st_mtim.tv_nsec);
#endif
    return result;
}
