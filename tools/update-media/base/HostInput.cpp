/*
 * Reads a host file after checking it twice: NotRegularFile judges the path without opening it,
 * then the constructor examines the handle or descriptor it has opened. Each refusal goes through
 * Refuse, which throws a MediaError with the path in front. The Windows and POSIX halves supply
 * the same constructor, destructor, Read and SameFile, and ReadAll is written once on top of Read.
 * Reads advance one position in the open file, so ReadAll after a Read returns what is left.
 */
#include "tools/update-media/base/HostInput.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"

#ifdef _WIN32
#include "common/Platform.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

const char* KindName(fs::file_type type)
{
    switch (type) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a FIFO (a named pipe)";
    case fs::file_type::character: return "a character device";
    case fs::file_type::block: return "a block device";
    case fs::file_type::socket: return "a socket";
    default: return "a special file";
    }
}

// A FIFO reached through a link gives "is a link to a FIFO (a named pipe), not a regular file".
std::string NotRegular(fs::file_type type, bool throughLink)
{
    return std::string(throughLink ? "is a link to " : "is ") + KindName(type) + ", not a regular file";
}

// The constructors compare NotRegularFile's answer with this text to choose a fuller message, so
// both must keep using the one constant.
const char Missing[] = "does not exist";

// Throws when called from a constructor too, where ~HostInput will not run: close an open handle
// or descriptor first.
[[noreturn]] void Refuse(const std::string& path, const std::string& problem)
{
    throw MediaError("%s%s", Where(path).c_str(), problem.c_str());
}

} // namespace

std::string NotRegularFile(const std::string& path)
{
    const fs::path host = HostPath(path);
    std::error_code error;
    const fs::file_status own = fs::symlink_status(host, error);
    // Tested before error, because the library may report a missing file through error as well.
    if (own.type() == fs::file_type::not_found)
        return Missing;
    if (error)
        return "cannot be opened: " + error.message();
    const bool link = own.type() == fs::file_type::symlink;
    // symlink_status looked at the link itself; only for a link does this second look follow it to
    // its target.
    const fs::file_status target = link ? fs::status(host, error) : own;
    if (target.type() == fs::file_type::regular)
        return std::string();
    if (link && target.type() == fs::file_type::not_found)
        return "is a link that leads to no file";
    if (error == std::errc::too_many_symbolic_link_levels)
        return "is a link that leads round in a loop";
    if (error)
        return "cannot be opened: " + error.message();
    return NotRegular(target.type(), link);
}

// Follows links. A missing path, or a look that fails with type none, answers false.
bool IsSpecialFile(const std::string& path)
{
    std::error_code error;
    const fs::file_type type = fs::status(HostPath(path), error).type();
    return type != fs::file_type::regular && type != fs::file_type::directory && type != fs::file_type::not_found &&
           type != fs::file_type::none;
}

#ifdef _WIN32

HostInput::HostInput(const std::string& path) : path(path), handle(INVALID_HANDLE_VALUE)
{
    const std::string problem = NotRegularFile(path);
    if (problem == Missing)
        Refuse(path, "cannot open the file: it does not exist");
    if (!problem.empty())
        Refuse(path, problem);
    // Without FILE_SHARE_DELETE no one renames or deletes the file while it
    // is open, so what a later open by its name finds is this file.
    handle = CreateFileW(HostPath(path).wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        Refuse(path, "cannot open the file");
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        // Closed by hand, since the destructor does not run for a constructor that throws.
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        Refuse(path, "is a device or a folder, not a regular file");
    }
    // The size comes in two 32-bit halves: high 1 and low 0 make 4294967296 bytes.
    size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

HostInput::~HostInput()
{
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
}

std::size_t HostInput::Read(char* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const std::size_t left = count - done;
        // ReadFile takes a 32-bit count, so a larger request goes in pieces of at most 1 GiB.
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD got = 0;
        if (!ReadFile(handle, buffer + done, chunk, &got, nullptr))
            Refuse(path, "cannot read the file");
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

std::string HostInput::SameFile() const { return path; }

#else

HostInput::HostInput(const std::string& path) : path(path), fd(-1)
{
    const std::string problem = NotRegularFile(path);
    if (problem == Missing)
        Refuse(path, "cannot open the file: it does not exist");
    if (!problem.empty())
        Refuse(path, problem);
    // O_NONBLOCK: should a FIFO have taken the file's place since the look
    // above, the open returns at once, and the check below refuses it.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        Refuse(path, std::string("cannot open the file: ") + std::strerror(errno));
    struct stat info;
    const bool opened = ::fstat(fd, &info) == 0;
    // Asks the descriptor and not the path, so the answer holds for the very file that will be
    // read.
    if (!opened || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fd = -1;
        Refuse(path, opened ? "is no longer a regular file: something else took its place as it was opened" : "cannot open the file");
    }
    // Non-blocking mode was wanted for the open alone; the other status flags are kept.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size = static_cast<std::uint64_t>(info.st_size);
}

HostInput::~HostInput()
{
    if (fd >= 0)
        ::close(fd);
}

std::size_t HostInput::Read(char* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, buffer + done, count - done);
        // A signal that arrives before any byte was read is no failure: the same read is tried
        // again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            Refuse(path, std::string("cannot read the file: ") + std::strerror(errno));
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::string HostInput::SameFile() const
{
    // This name holds only while the object lives, as the descriptor's number can be reused after
    // the close. Device and inode are compared to prove that it leads to the open file; without a
    // usable /proc the answer is path.
    const std::string opened = "/proc/self/fd/" + std::to_string(fd);
    struct stat mine, there;
    if (::fstat(fd, &mine) == 0 && ::stat(opened.c_str(), &there) == 0 && mine.st_dev == there.st_dev && mine.st_ino == there.st_ino)
        return opened;
    return path;
}

#endif

std::string HostInput::ReadAll()
{
    std::string data;
    std::size_t expected = static_cast<std::size_t>(size);
    // The sizes differ only where size_t is narrower than 64 bits and cut the value.
    if (expected != size)
        Refuse(path, "is too large to read into memory");
    data.resize(expected);
    std::size_t got = Read(&data[0], expected);
    data.resize(got);
    // A file that grew since it was opened is read to its end.
    char block[65536];
    // Entered only when the first read filled all of expected; got no longer changes, so the break
    // at the end of the file is the way out. A file whose size was given as 0 is read here as
    // well.
    while (got == expected) {
        const std::size_t more = Read(block, sizeof block);
        if (more == 0)
            break;
        data.append(block, more);
    }
    return data;
}
