#include "tests/support/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Ticks of 100 ns from 1601 to 1970: 134,774 days of 86,400 seconds, times 10,000,000.
constexpr std::uint64_t kEpochDifference = 116444736000000000ull;

// Throws when there is no mapping, so that an empty path does not reach the file calls below.
std::string HostOf(const std::string& windowsPath)
{
    const std::string host = standin::HostPath(windowsPath);
    if (host.empty())
        throw std::runtime_error("unmapped drive in " + windowsPath);
    return host;
}
} // namespace

TestFolder::TestFolder()
{
    standin::Reset();
    char pattern[] = "/tmp/zema-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
    Drive('C');
}

TestFolder::~TestFolder()
{
    // The drives go first, while the folder they point to still exists.
    standin::Reset();
    std::error_code ignored;
    // Read-only files may be left behind by tests; give the folder back whole.
    for (auto& entry : fs::recursive_directory_iterator(root, ignored))
        ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
    fs::remove_all(root, ignored);
}

std::string TestFolder::Drive(char letter)
{
    const std::string folder = root + "/" + static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    fs::create_directories(folder);
    standin::MapDrive(letter, folder);
    return folder;
}

void TestFolder::Write(const std::string& windowsPath, const std::string& bytes)
{
    const std::string host = HostOf(windowsPath);
    fs::create_directories(fs::path(host).parent_path());
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + host);
}

std::string TestFolder::Read(const std::string& windowsPath) const
{
    std::ifstream in(HostOf(windowsPath), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + windowsPath);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool TestFolder::Exists(const std::string& windowsPath) const
{
    return fs::exists(HostOf(windowsPath));
}

void TestFolder::MakeDirectory(const std::string& windowsPath) { fs::create_directories(HostOf(windowsPath)); }

void TestFolder::SetWriteTime(const std::string& windowsPath, std::uint64_t ticks)
{
    // The subtraction is unsigned, so ticks must not lie before 1970.
    const std::uint64_t since1970 = ticks - kEpochDifference;
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(since1970 / 10000000ull);
    // The ticks left over after whole seconds, at 100 ns each.
    times[0].tv_nsec = times[1].tv_nsec = static_cast<long>((since1970 % 10000000ull) * 100);
    if (::utimensat(AT_FDCWD, HostOf(windowsPath).c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set time of " + windowsPath);
}

std::uint64_t TestFolder::WriteTime(const std::string& windowsPath) const
{
    struct stat info;
    if (::stat(HostOf(windowsPath).c_str(), &info) != 0)
        throw std::runtime_error("cannot stat " + windowsPath);
    return static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 10000000ull +
           static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 100 + kEpochDifference;
}

std::string TestFolder::Listing(const std::string& windowsPath) const
{
    const std::string host = HostOf(windowsPath);
    std::string names;
    // A missing folder gives an empty string, because its error ends up here. Folders are named as
    // well as files, in the order the host gives them.
    std::error_code ignored;
    for (auto& entry : fs::recursive_directory_iterator(host, ignored)) {
        if (!names.empty())
            names += ' ';
        names += fs::relative(entry.path(), host).string();
    }
    return names;
}

std::uint64_t Ticks(int year, int month, int day, int hour, int minute, int second)
{
    tm calendar{};
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    calendar.tm_sec = second;
    // timegm carries over days past the month's end: January 32 becomes February 1.
    const time_t seconds = ::timegm(&calendar);
    return static_cast<std::uint64_t>(seconds) * 10000000ull + kEpochDifference;
}
