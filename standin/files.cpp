// File calls over host folders. Enforces what the programs may rely on:
// read-only files cannot be opened for writing, deleted or replaced; open
// files are shared only as their share modes allow; names ignore case.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "standin/control.h"
#include "standin/internal.h"
#include "standin/own_work.h"
#include "standin/windows.h"

namespace standin {
namespace {

// One open handle. The descriptor has no destructor to close it: CloseHandle or ResetFiles must do
// so before the entry goes. The host path is the one resolved at opening, and the sharing checks
// compare it as text.
struct OpenFile {
    int fd = -1;
    std::string host;
    std::string name; // the Windows name it was opened with
    DWORD access = 0;
    DWORD share = 0;
};

// What the host's file system cannot hold for the platform. Read-only is missing on purpose: it
// lives in the host file's mode bits, so a test can also set it from outside.
struct State {
    std::map<char, std::string> drives;
    std::string currentDirectory = "C:\\";
    std::map<std::uintptr_t, OpenFile> handles;
    // Starts above zero and grows by 4, so no file gets a null handle.
    std::uintptr_t nextHandle = 0x100;
    std::map<std::string, std::uint64_t> creationTimes; // host path -> ticks
    std::map<std::string, DWORD> extraAttributes;       // hidden, system, archive
    std::vector<PendingRename> pending;
    bool nt = true;
    unsigned tempCounter = 0;
};

// Built on first use, so it is ready even for code that runs during static initialisation.
State& S() { static State s; return s; }

// 134774 days of 86400 seconds each, times 10,000,000 ticks a second.
constexpr std::uint64_t kEpochDifference = 116444736000000000ull; // 1601 to 1970 in 100 ns

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Empty parts are dropped, so leading, doubled and trailing separators do not count: "\A\\B\"
// gives "A" and "B".
std::vector<std::string> SplitComponents(const std::string& path)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (IsSeparator(c)) {
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

// Names match as the platform's lstrcmpiA compares them: ASCII letters
// without regard to case, double-byte characters byte for byte.
bool SameIgnoringCase(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// Finds how the host spells name inside folder: first exactly, then without regard to case, then
// as a short name. When nothing matches, or the folder cannot be read, name comes back as given,
// so a file created afterwards gets the caller's spelling.
std::string FindInFolder(const std::string& folder, const std::string& name)
{
    struct stat info;
    const std::string exact = folder + "/" + name;
    if (::lstat(exact.c_str(), &info) == 0)
        return name;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return name;
    std::string found = name;
    while (dirent* entry = ::readdir(dir)) {
        if (SameIgnoringCase(entry->d_name, name)) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    // Unchanged means that the scan met no entry, since an exact match has already returned above.
    if (found == name) {
        // A short name ("DOCUME~1") names the file whose short name it is.
        const std::string longName = LongNameOfShort(folder, name);
        if (!longName.empty())
            return longName;
    }
    return found;
}

// Turns an errno value into the platform's code. The platform tells a missing file from a missing
// folder while the host has ENOENT for both, so the caller says whether the parent is missing; the
// flag matters for that one case.
DWORD ErrorOf(int error, bool parentMissing)
{
    switch (error) {
    case ENOENT: return parentMissing ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    default: return ERROR_GEN_FAILURE;
    }
}

// A path without a slash, or directly under the host's root, counts as having a parent.
bool ParentExists(const std::string& host)
{
    const auto slash = host.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return true;
    struct stat info;
    return ::stat(host.substr(0, slash).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void Fail(DWORD code) { SetLastError(code); }

// Whether an open handle on host forbids a new access, as share modes rule.
// Only opens that read or write take part: a handle without data access
// (access 0, to ask about the file) neither is refused nor refuses others.
bool SharingConflict(const std::string& host, DWORD access, DWORD share)
{
    constexpr DWORD kDataAccess = GENERIC_READ | GENERIC_WRITE;
    if (!(access & kDataAccess))
        return false;
    // Sharing is checked both ways: the new access against what each earlier opener shares, and
    // each earlier access against what the new opener shares. A reader that shares only reading
    // thus blocks a later writer, and an open writer blocks a later reader that does not share
    // writing.
    for (const auto& [id, file] : S().handles) {
        if (file.host != host || !(file.access & kDataAccess))
            continue;
        if ((access & GENERIC_READ) && !(file.share & FILE_SHARE_READ)) return true;
        if ((access & GENERIC_WRITE) && !(file.share & FILE_SHARE_WRITE)) return true;
        if ((file.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return true;
        if ((file.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return true;
    }
    return false;
}

// Stricter than SharingConflict: a handle counts whatever its access and share mode, even one with
// access 0. Deleting, renaming and overwriting by copy are refused on this ground.
bool IsOpen(const std::string& host)
{
    for (const auto& entry : S().handles)
        if (entry.second.host == host)
            return true;
    return false;
}

// Null for a handle that is not open. The pointer stays valid while other handles come and go, but
// not after its own entry is erased.
OpenFile* Find(HANDLE handle)
{
    auto it = S().handles.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == S().handles.end() ? nullptr : &it->second;
}

bool Exists(const std::string& host, struct stat* info)
{
    return ::stat(host.c_str(), info) == 0;
}

// Lets the creation time and extra attributes follow a renamed file. The entries of the replaced
// file go first, so that a source without entries does not inherit them. The two paths must
// differ, or the file's own entries would be lost.
void MoveSideData(const std::string& from, const std::string& to)
{
    auto& times = S().creationTimes;
    times.erase(to);
    if (auto it = times.find(from); it != times.end()) {
        times[to] = it->second;
        times.erase(it);
    }
    auto& extra = S().extraAttributes;
    extra.erase(to);
    if (auto it = extra.find(from); it != extra.end()) {
        extra[to] = it->second;
        extra.erase(it);
    }
}

// Needed when a path stops naming its file; otherwise the next file of that name would take over
// the old creation time and attributes.
void ForgetSideData(const std::string& host)
{
    S().creationTimes.erase(host);
    S().extraAttributes.erase(host);
}

std::uint64_t NowTicks()
{
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 10000000ull + static_cast<std::uint64_t>(now.tv_nsec) / 100 + kEpochDifference;
}

// Counts 100 ns steps since 1601: 1 second and 500 ns after the start of 1970 is kEpochDifference
// + 10000005.
std::uint64_t TicksOf(const timespec& t)
{
    return static_cast<std::uint64_t>(t.tv_sec) * 10000000ull + static_cast<std::uint64_t>(t.tv_nsec) / 100 + kEpochDifference;
}

// The reverse of TicksOf. Times before 1970 become the start of 1970, as the unsigned subtraction
// would otherwise wrap to a huge value.
timespec TimespecOf(std::uint64_t ticks)
{
    timespec t{};
    const std::uint64_t since1970 = ticks >= kEpochDifference ? ticks - kEpochDifference : 0;
    t.tv_sec = static_cast<time_t>(since1970 / 10000000ull);
    t.tv_nsec = static_cast<long>((since1970 % 10000000ull) * 100);
    return t;
}

// A file's creation time is its own: set when the stand-in makes the file,
// changed only by SetFileTime, carried along by a rename. A file laid out by
// a test on the host gets one when the stand-in first meets it: the host's
// status-change time then. (Setting the last-write time, as tests do, moves
// that to the present, so the two times differ as on a real system.)
std::uint64_t CreationTime(const std::string& host)
{
    auto& times = S().creationTimes;
    // The first answer is kept, because the host's status-change time moves with each later write,
    // rename or mode change.
    if (auto it = times.find(host); it != times.end())
        return it->second;
    struct stat info;
    const std::uint64_t ticks = ::stat(host.c_str(), &info) == 0 ? TicksOf(info.st_ctim) : NowTicks();
    times[host] = ticks;
    return ticks;
}

// Copies up to limit bytes: all of a file shorter than that.
bool CopyContents(int from, int to, std::uint64_t limit)
{
    // A limit of 0 copies nothing and succeeds. False stands for a failed read as well as a failed
    // write; the caller cannot tell them apart.
    char block[65536];
    for (std::uint64_t copied = 0; copied < limit;) {
        const std::uint64_t wanted = std::min<std::uint64_t>(sizeof block, limit - copied);
        const ssize_t got = ::read(from, block, static_cast<size_t>(wanted));
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        copied += static_cast<std::uint64_t>(got);
        // The host may take fewer bytes than offered, so the rest of the block is offered again
        // until it is all written.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, block + done, static_cast<size_t>(got - done));
            if (put <= 0)
                return false;
            done += put;
        }
    }
    return true;
}

// The host path a rename gives its file: the folder that newName resolves
// into, and the last component as newName spells it. On the platform a
// file renamed onto a name that exists in another case (replacing another
// file, or itself) takes the new name's case.
std::string AsSpelled(const std::string& resolved, const char* newName)
{
    // With resolved "/host/out.dat" and newName "C:\OUT.DAT" the result is "/host/OUT.DAT".
    const std::string name = newName;
    const std::size_t separator = name.find_last_of("\\/");
    std::string last = name.substr(separator == std::string::npos ? 0 : separator + 1);
    // In "C:NAME" no separator parts the drive from the name, so the prefix is taken off here.
    if (separator == std::string::npos && last.size() >= 2 && last[1] == ':')
        last = last.substr(2);
    const std::size_t slash = resolved.rfind('/');
    // A name that ends in a separator or in dots has no spelling to take over, so the resolved
    // path stands.
    if (last.empty() || last == "." || last == ".." || slash == std::string::npos)
        return resolved;
    return resolved.substr(0, slash + 1) + last;
}

// Replaces host target by host source (both files), as a rename does; the
// file comes to lie at named, target as spelled by the caller.
bool RenameOnto(const std::string& source, const std::string& target, const std::string& named, bool replace)
{
    // The order of the checks decides which error the caller sees: an existing target without
    // leave to replace comes first, then a folder or read-only file, then an open one. They are
    // made here because the host's rename would replace a read-only or open file without
    // complaint.
    struct stat info;
    const bool replacing = Exists(target, &info);
    if (replacing) {
        if (!replace) { Fail(ERROR_ALREADY_EXISTS); return false; }
        if (S_ISDIR(info.st_mode) || IsReadOnly(target)) { Fail(ERROR_ACCESS_DENIED); return false; }
        if (IsOpen(target)) { Fail(ERROR_SHARING_VIOLATION); return false; }
    }
    CreationTime(source); // before the rename moves the host's status-change time
    if (::rename(source.c_str(), named.c_str()) != 0) {
        Fail(ErrorOf(errno, !ParentExists(named)));
        return false;
    }
    // On the host, "OUT.DAT" and "out.dat" are two files. Renaming to the new spelling leaves the
    // replaced file under its old one, so it is removed here, together with its side data.
    if (replacing && named != target) {
        ::unlink(target.c_str());
        ForgetSideData(target);
    }
    MoveSideData(source, named);
    return true;
}

} // namespace

// Closes the descriptors before the table that knows them is replaced. The fresh state also drops
// the drives, the pending renames and the temp counter, and goes back to "C:\" and Windows NT, so
// each test starts with the same handle numbers and temp names.
void ResetFiles()
{
    for (auto& entry : S().handles)
        ::close(entry.second.fd);
    S() = State{};
}

void MapDrive(char letter, const std::string& hostFolder)
{
    // Stored in upper case, as Resolve looks drives up that way; mapping a letter again replaces
    // its folder.
    S().drives[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = hostFolder;
}

void SetCurrentDirectory(const std::string& windowsPath) { S().currentDirectory = windowsPath; }

// Turns a Windows path into a host path, one component at a time, taking over the host's spelling
// of what exists. With C: mapped to "/host", "C:\app\..\OUT.DAT" gives "/host/out.dat" if the host
// has that name, else "/host/OUT.DAT". Parts that do not exist stay as written, so the result can
// name a file still to be created. An unmapped drive gives an empty string, which callers must
// check for.
std::string Resolve(const char* windowsPath)
{
    std::string path = windowsPath;
    char drive = 0;
    // A path with a drive letter is read from that drive's root, even "C:NAME" without a
    // separator.
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
        path = path.substr(2);
    }
    const std::string& current = S().currentDirectory;
    // Without a letter the drive comes from the current directory, which must therefore begin with
    // a letter and a colon. The folder part is added only when the path does not start with a
    // separator: "\A" is taken from the root.
    if (drive == 0) {
        drive = static_cast<char>(std::toupper(static_cast<unsigned char>(current[0])));
        if (path.empty() || !IsSeparator(path[0]))
            path = current.substr(2) + "\\" + path;
    }
    auto it = S().drives.find(drive);
    if (it == S().drives.end())
        return std::string();
    std::vector<std::string> resolved;
    for (const std::string& part : SplitComponents(path)) {
        if (part == ".")
            continue;
        if (part == "..") {
            // Going up from the root stays at the root, so dots cannot lead out of the mapped
            // folder.
            if (!resolved.empty())
                resolved.pop_back();
            continue;
        }
        // The lookup needs the parent as the host spells it, so the folder is put together from
        // the parts already resolved.
        std::string folder = it->second;
        for (const auto& r : resolved)
            folder += "/" + r;
        resolved.push_back(FindInFolder(folder, part));
    }
    std::string host = it->second;
    for (const auto& r : resolved)
        host += "/" + r;
    return host;
}

std::string HostPath(const std::string& windowsPath) { return Resolve(windowsPath.c_str()); }

std::string HandlePath(HANDLE handle)
{
    const OpenFile* file = Find(handle);
    return file ? file->host : std::string();
}

std::string HandleName(HANDLE handle)
{
    const OpenFile* file = Find(handle);
    return file ? file->name : std::string();
}

// The origin goes to lseek as it is: 0 counts from the start, 1 from the current position, 2 from
// the end. An unknown handle and a failed seek both give -1, and the last error is not set here.
std::int64_t SeekHandle(HANDLE handle, std::int64_t offset, int origin)
{
    const OpenFile* file = Find(handle);
    if (file == nullptr)
        return -1;
    const off_t position = ::lseek(file->fd, static_cast<off_t>(offset), origin);
    return position < 0 ? -1 : static_cast<std::int64_t>(position);
}

std::uint64_t ToTicks(const FILETIME& time)
{
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and low 0
    // give 4294967296.
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME FromTicks(std::uint64_t ticks)
{
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// Judged by the owner's write bit instead of by trying to open the file, because a test run as
// root could write to it all the same. A folder or a missing file is not read-only.
bool IsReadOnly(const std::string& hostPath)
{
    struct stat info;
    return ::stat(hostPath.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && !(info.st_mode & S_IWUSR);
}

DWORD HostAttributes(const std::string& hostPath)
{
    struct stat info;
    if (::stat(hostPath.c_str(), &info) != 0)
        return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else if (!(info.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (auto it = S().extraAttributes.find(hostPath); it != S().extraAttributes.end())
        attributes |= it->second;
    // FILE_ATTRIBUTE_NORMAL is reported only when no other attribute is set.
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

int OpenHandles() { return static_cast<int>(S().handles.size()); }

void SetWindowsNT(bool nt) { S().nt = nt; }
bool IsWindowsNT() { return S().nt; }
const std::vector<PendingRename>& PendingRenames() { return S().pending; }

} // namespace standin

using namespace standin;

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition,
                          DWORD, HANDLE)
{
    const standin::OwnWork own;
    // Asked before anything is touched, so an injected failure leaves the host's files as they
    // were. The call is counted even if it would have failed by itself.
    if (ShouldFail("CreateFileA", name))
        return INVALID_HANDLE_VALUE;
    const std::string host = Resolve(name);
    const std::size_t length = std::strlen(name);
    if (host.empty() || length == 0) { Fail(ERROR_PATH_NOT_FOUND); return INVALID_HANDLE_VALUE; }
    // The length excludes the terminating zero: 259 characters pass, 260 do not.
    if (length >= MAX_PATH) { Fail(ERROR_FILENAME_EXCED_RANGE); return INVALID_HANDLE_VALUE; }
    if (IsSeparator(name[length - 1])) { Fail(ERROR_INVALID_NAME); return INVALID_HANDLE_VALUE; }
    struct stat info;
    const bool exists = Exists(host, &info);
    if (exists && S_ISDIR(info.st_mode)) { Fail(ERROR_ACCESS_DENIED); return INVALID_HANDLE_VALUE; }
    if (exists && (access & GENERIC_WRITE) && IsReadOnly(host)) { Fail(ERROR_ACCESS_DENIED); return INVALID_HANDLE_VALUE; }
    if (exists && SharingConflict(host, access, share)) { Fail(ERROR_SHARING_VIOLATION); return INVALID_HANDLE_VALUE; }
    // Access 0 also opens for reading on the host, which has no mode without data access; ReadFile
    // refuses by the recorded access instead.
    int flags = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (disposition) {
    // O_EXCL lets the host test and create in one step, which GetTempFileNameA relies on to find
    // an unused name.
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: Fail(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    const int fd = ::open(host.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        Fail(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorOf(errno, !ParentExists(host)));
        return INVALID_HANDLE_VALUE;
    }
    // For a known file the creation time is fixed now, before writes through this handle move the
    // host's status-change time. For a new one, entries left by an earlier file of the same path
    // are dropped first, as a test may have deleted that file on the host directly.
    if (exists) {
        CreationTime(host);
    } else {
        ForgetSideData(host);
        S().creationTimes[host] = NowTicks();
        S().extraAttributes[host] = FILE_ATTRIBUTE_ARCHIVE;
    }
    // File handles and LZ handles are both passed as an HFILE, so they must not share numbers. On
    // reaching the LZ range the counter jumps past its end.
    if (S().nextHandle >= kFirstLzHandle && S().nextHandle < kFirstLzHandle + kLzHandles)
        S().nextHandle = kFirstLzHandle + kLzHandles;
    const std::uintptr_t id = S().nextHandle;
    S().nextHandle += 4;
    S().handles[id] = OpenFile{fd, host, name, access, share};
    // Set on success too: ERROR_ALREADY_EXISTS is how a caller learns that the file was there
    // before, and 0 clears any older error.
    SetLastError(exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS : 0);
    return reinterpret_cast<HANDLE>(id);
}

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED)
{
    const standin::OwnWork own;
    OpenFile* file = Find(handle);
    // Zeroed before any check, so a caller sees 0 bytes after every failure.
    if (read)
        *read = 0;
    if (ShouldFail("ReadFile", file ? file->name : std::string()))
        return FALSE;
    if (!file) { Fail(ERROR_INVALID_HANDLE); return FALSE; }
    if (!(file->access & GENERIC_READ)) { Fail(ERROR_ACCESS_DENIED); return FALSE; }
    DWORD total = 0;
    // The host may return less than asked before the end, so reading goes on until the buffer is
    // full or the file ends. A short count with TRUE therefore means the end of the file, and 0
    // bytes at the end is no error.
    while (total < toRead) {
        const ssize_t got = ::read(file->fd, static_cast<char*>(buffer) + total, toRead - total);
        if (got < 0) { Fail(ERROR_READ_FAULT); return FALSE; }
        if (got == 0)
            break;
        total += static_cast<DWORD>(got);
    }
    if (read)
        *read = total;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED)
{
    const standin::OwnWork own;
    OpenFile* file = Find(handle);
    if (written)
        *written = 0;
    if (ShouldFail("WriteFile", file ? file->name : std::string()))
        return FALSE;
    if (!file) { Fail(ERROR_INVALID_HANDLE); return FALSE; }
    if (!(file->access & GENERIC_WRITE)) { Fail(ERROR_ACCESS_DENIED); return FALSE; }
    DWORD total = 0;
    while (total < toWrite) {
        const ssize_t put = ::write(file->fd, static_cast<const char*>(buffer) + total, toWrite - total);
        // Bytes written before the failure stay in the file, although the reported count remains
        // 0.
        if (put <= 0) { Fail(ERROR_WRITE_FAULT); return FALSE; }
        total += static_cast<DWORD>(put);
    }
    if (written)
        *written = total;
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE handle)
{
    const standin::OwnWork own;
    OpenFile* file = Find(handle);
    // Asked first, because the name that fault rules match disappears with the entry.
    const bool fail = ShouldFail("CloseHandle", file ? file->name : std::string());
    if (!file) { Fail(ERROR_INVALID_HANDLE); return FALSE; }
    // A failed close still gives the handle back, as the platform does.
    ::close(file->fd);
    S().handles.erase(reinterpret_cast<std::uintptr_t>(handle));
    return fail ? FALSE : TRUE;
}

BOOL WINAPI GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite)
{
    const standin::OwnWork own;
    OpenFile* file = Find(handle);
    if (ShouldFail("GetFileTime", file ? file->name : std::string()))
        return FALSE;
    if (!file) { Fail(ERROR_INVALID_HANDLE); return FALSE; }
    struct stat info;
    if (::fstat(file->fd, &info) != 0) { Fail(ERROR_GEN_FAILURE); return FALSE; }
    // Write and access times come from the host, the creation time from the side table. A null
    // pointer leaves its time out.
    const std::uint64_t written = TicksOf(info.st_mtim);
    if (lastWrite) *lastWrite = FromTicks(written);
    if (lastAccess) *lastAccess = FromTicks(TicksOf(info.st_atim));
    if (creation)
        *creation = FromTicks(CreationTime(file->host));
    return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE handle, LPDWORD high)
{
    const standin::OwnWork own;
    OpenFile* file = Find(handle);
    if (ShouldFail("GetFileSize", file ? file->name : std::string()))
        return INVALID_FILE_SIZE;
    if (!file) { Fail(ERROR_INVALID_HANDLE); return INVALID_FILE_SIZE; }
    struct stat info;
    if (::fstat(file->fd, &info) != 0) { Fail(ERROR_GEN_FAILURE); return INVALID_FILE_SIZE; }
    const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    // A size of 4294967301 is returned as high 1 and low 5.
    if (high)
        *high = static_cast<DWORD>(size >> 32);
    const DWORD low = static_cast<DWORD>(size & 0xFFFFFFFFu);
    // A file of 4294967295 bytes has the same low half as the failure value, so the last error is
    // cleared for the caller to tell them apart.
    if (low == INVALID_FILE_SIZE)
        SetLastError(NO_ERROR);
    return low;
}

BOOL WINAPI SetFileTime(HANDLE handle, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite)
{
    const standin::OwnWork own;
    OpenFile* file = Find(handle);
    if (ShouldFail("SetFileTime", file ? file->name : std::string()))
        return FALSE;
    if (!file) { Fail(ERROR_INVALID_HANDLE); return FALSE; }
    if (!(file->access & GENERIC_WRITE)) { Fail(ERROR_ACCESS_DENIED); return FALSE; }
    timespec times[2];
    // Index 0 is the access time and 1 the write time; UTIME_OMIT keeps the one for which no value
    // is passed.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    if (lastAccess) times[0] = TimespecOf(ToTicks(*lastAccess));
    if (lastWrite) times[1] = TimespecOf(ToTicks(*lastWrite));
    if (::futimens(file->fd, times) != 0) { Fail(ERROR_GEN_FAILURE); return FALSE; }
    // The host cannot set a creation time, so it goes into the side table alone.
    if (creation)
        S().creationTimes[file->host] = ToTicks(*creation);
    return TRUE;
}

LONG WINAPI CompareFileTime(const FILETIME* first, const FILETIME* second)
{
    const standin::OwnWork own;
    const std::uint64_t a = ToTicks(*first), b = ToTicks(*second);
    // Compared, not subtracted: a difference of 64-bit ticks need not fit the 32-bit result.
    return a < b ? -1 : (a > b ? 1 : 0);
}

DWORD WINAPI GetFileAttributesA(LPCSTR name)
{
    const standin::OwnWork own;
    if (ShouldFail("GetFileAttributesA", name))
        return INVALID_FILE_ATTRIBUTES;
    const std::string host = Resolve(name);
    if (host.empty()) { Fail(ERROR_PATH_NOT_FOUND); return INVALID_FILE_ATTRIBUTES; }
    const DWORD attributes = HostAttributes(host);
    // The host's failure is the same for both cases, so the parent folder is looked at to choose
    // the code.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        Fail(ParentExists(host) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return attributes;
}

BOOL WINAPI SetFileAttributesA(LPCSTR name, DWORD attributes)
{
    const standin::OwnWork own;
    if (ShouldFail("SetFileAttributesA", name))
        return FALSE;
    const std::string host = Resolve(name);
    struct stat info;
    if (host.empty() || !Exists(host, &info)) { Fail(ERROR_FILE_NOT_FOUND); return FALSE; }
    if (!S_ISDIR(info.st_mode)) {
        // Read-only takes away all write bits (0644 becomes 0444); otherwise the owner's bit comes
        // back and the others stay. A folder's mode is left alone, since without write permission
        // nothing could be created in it.
        const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (info.st_mode & ~mode_t(0222)) : (info.st_mode | S_IWUSR);
        ::chmod(host.c_str(), mode);
    }
    // The new set replaces the old one: FILE_ATTRIBUTE_NORMAL clears hidden, system and archive.
    const DWORD extra = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    if (extra)
        S().extraAttributes[host] = extra;
    else
        S().extraAttributes.erase(host);
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR name)
{
    const standin::OwnWork own;
    if (ShouldFail("DeleteFileA", name))
        return FALSE;
    const std::string host = Resolve(name);
    struct stat info;
    if (host.empty() || !Exists(host, &info)) { Fail(ParentExists(host) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND); return FALSE; }
    // These two checks are the platform's rules; the host's unlink asks for rights on the folder
    // alone and would remove a read-only or open file.
    if (S_ISDIR(info.st_mode) || IsReadOnly(host)) { Fail(ERROR_ACCESS_DENIED); return FALSE; }
    if (IsOpen(host)) { Fail(ERROR_SHARING_VIOLATION); return FALSE; }
    if (::unlink(host.c_str()) != 0) { Fail(ErrorOf(errno, false)); return FALSE; }
    ForgetSideData(host);
    return TRUE;
}

// The common part of MoveFileA and MoveFileExA, which have already asked for faults. A read-only
// source may be moved; only a read-only target is refused, in RenameOnto.
static BOOL Move(LPCSTR existing, LPCSTR newName, bool replace)
{
    const std::string from = Resolve(existing);
    const std::string to = Resolve(newName);
    struct stat info;
    if (from.empty() || !Exists(from, &info)) { Fail(ERROR_FILE_NOT_FOUND); return FALSE; }
    if (to.empty()) { Fail(ERROR_PATH_NOT_FOUND); return FALSE; }
    if (IsOpen(from)) { Fail(ERROR_SHARING_VIOLATION); return FALSE; }
    const std::string named = AsSpelled(to, newName);
    if (to == from) {
        // Renamed onto itself, the file keeps its place; only the case of
        // its name can change.
        if (named == from)
            return TRUE;
        // Records the creation time while the host's status-change time is still the old one.
        CreationTime(from);
        if (::rename(from.c_str(), named.c_str()) != 0) { Fail(ErrorOf(errno, false)); return FALSE; }
        MoveSideData(from, named);
        return TRUE;
    }
    return RenameOnto(from, to, named, replace) ? TRUE : FALSE;
}

BOOL WINAPI MoveFileA(LPCSTR existing, LPCSTR newName)
{
    const standin::OwnWork own;
    if (ShouldFail("MoveFileA", existing))
        return FALSE;
    return Move(existing, newName, false);
}

BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags)
{
    const standin::OwnWork own;
    if (ShouldFail("MoveFileExA", existing))
        return FALSE;
    if (!S().nt) { Fail(ERROR_CALL_NOT_IMPLEMENTED); return FALSE; }
    // Only noted down, with the names as the caller gave them, neither resolved nor checked. This
    // is the one case that allows a null newName, which means a deletion and is stored as an empty
    // string.
    if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) {
        S().pending.push_back(PendingRename{existing, newName ? newName : ""});
        return TRUE;
    }
    if (newName == nullptr) { Fail(ERROR_INVALID_PARAMETER); return FALSE; }
    return Move(existing, newName, (flags & MOVEFILE_REPLACE_EXISTING) != 0);
}

BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR newName, BOOL failIfExists)
{
    const standin::OwnWork own;
    if (ShouldFail("CopyFileA", existing))
        return FALSE;
    const std::string from = Resolve(existing);
    const std::string to = Resolve(newName);
    struct stat source, target;
    if (from.empty() || !Exists(from, &source)) { Fail(ParentExists(from) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND); return FALSE; }
    if (S_ISDIR(source.st_mode)) { Fail(ERROR_ACCESS_DENIED); return FALSE; }
    if (to.empty()) { Fail(ERROR_PATH_NOT_FOUND); return FALSE; }
    const bool targetExists = Exists(to, &target);
    // Checked before the target's kind and attributes, so a caller that forbids overwriting gets
    // ERROR_FILE_EXISTS even for a folder or read-only file.
    if (targetExists && failIfExists) { Fail(ERROR_FILE_EXISTS); return FALSE; }
    if (targetExists && (S_ISDIR(target.st_mode) || IsReadOnly(to))) { Fail(ERROR_ACCESS_DENIED); return FALSE; }
    // The copy holds the source open for reading while it opens the target
    // for writing: a target that is the source itself, by whatever name,
    // is a sharing violation.
    const bool sameFile = targetExists && source.st_dev == target.st_dev && source.st_ino == target.st_ino;
    // The source may be open elsewhere as long as that opener only reads and shares reading; the
    // target may not be open at all.
    if (SharingConflict(from, GENERIC_READ, FILE_SHARE_READ) || (targetExists && IsOpen(to)) || sameFile) {
        Fail(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) { Fail(ErrorOf(errno, false)); return FALSE; }
    // From here on the target's old contents are gone, whatever becomes of the copy.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) { ::close(in); Fail(ErrorOf(errno, !ParentExists(to))); return FALSE; }
    // Matched against the source path as the caller wrote it, not the host path.
    const CopyCut cut = CopyCutOf(existing);
    const bool copied = CopyContents(in, out, cut.bytes);
    ::close(in);
    // Put back after the writing, which would otherwise leave the present as the write time. This
    // also happens to a cut copy, so its times do not give it away, only its length.
    timespec times[2] = {source.st_atim, source.st_mtim};
    ::futimens(out, times);
    ::fchmod(out, (source.st_mode & S_IWUSR) ? 0644 : 0444);
    ::close(out);
    // The partial target stays on disk after either failure; removing it is the caller's business.
    if (!copied) { Fail(ERROR_WRITE_FAULT); return FALSE; }
    if (cut.error != NO_ERROR) { Fail(cut.error); return FALSE; }
    // An overwritten target counts as newly created, while its write time is the source's.
    S().creationTimes[to] = NowTicks();
    auto extra = S().extraAttributes.find(from);
    // Hidden and system come along from the source, and archive is set in any case.
    S().extraAttributes[to] = (extra != S().extraAttributes.end() ? extra->second : 0) | FILE_ATTRIBUTE_ARCHIVE;
    return TRUE;
}

UINT WINAPI GetTempFileNameA(LPCSTR directory, LPCSTR prefix, UINT unique, LPSTR tempFileName)
{
    const standin::OwnWork own;
    if (ShouldFail("GetTempFileNameA", directory))
        return 0;
    const std::string host = Resolve(directory);
    struct stat info;
    if (host.empty() || !Exists(host, &info) || !S_ISDIR(info.st_mode)) { Fail(267 /* ERROR_DIRECTORY */); return 0; }
    // Leaves room for a separator, 3 prefix characters, 4 hex digits, ".TMP" and the zero, 13 in
    // all: a directory of 246 characters gives a name of at most 258, which fits a MAX_PATH
    // buffer.
    if (std::strlen(directory) > MAX_PATH - 14) { Fail(111 /* ERROR_BUFFER_OVERFLOW */); return 0; }
    std::string base = directory;
    if (base.empty() || !IsSeparator(base.back()))
        base += '\\';
    base += std::string(prefix).substr(0, 3);
    for (unsigned attempt = 0; attempt < 0x10000; ++attempt) {
        // A number given by the caller is used as it is; otherwise the low 16 bits of a running
        // counter serve, so names repeat from test to test. Zero is skipped, because as a result
        // it means failure.
        const UINT number = unique != 0 ? unique : ((++S().tempCounter) & 0xFFFF);
        if (number == 0)
            continue;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", number);
        const std::string name = base + hex + ".TMP";
        // With a given number the name is only put together: no file is created, and an existing
        // one is not noticed.
        if (unique != 0) {
            std::strcpy(tempFileName, name.c_str());
            return unique;
        }
        // Creating the file reserves the name. This goes through the public calls, so it counts as
        // a CreateFileA and a CloseHandle, and faults set on those apply here too.
        const HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            std::strcpy(tempFileName, name.c_str());
            return number;
        }
        // Only a name already taken is worth another try; any other error ends the search and
        // stays as the last error.
        if (GetLastError() != ERROR_FILE_EXISTS)
            return 0;
    }
    Fail(ERROR_FILE_EXISTS);
    return 0;
}

BOOL WINAPI CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES)
{
    const standin::OwnWork own;
    if (ShouldFail("CreateDirectoryA", name))
        return FALSE;
    const std::string host = Resolve(name);
    if (host.empty() || ::mkdir(host.c_str(), 0755) != 0) {
        // mkdir makes one level, so ENOENT can only mean a missing parent; hence the fixed true.
        Fail(host.empty() ? ERROR_PATH_NOT_FOUND : (errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrorOf(errno, true)));
        return FALSE;
    }
    return TRUE;
}
