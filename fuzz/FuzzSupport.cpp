/*
 * Keeps one host directory behind a Windows drive and offers file helpers that work on it.
 * FreshFolder empties and remaps that directory on each call, so it has to run before an input's
 * files are written. Windows paths are turned into host paths by HostOf, through the mapping
 * FreshFolder made, and then reach plain stdio. A path without a mapping or a failed write ends
 * the process through Broken.
 */
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <vector>

#include "standin/control.h"

namespace fs = std::filesystem;

namespace {

std::string HostOf(const std::string& windowsPath)
{
    const std::string host = standin::HostPath(windowsPath);
    if (host.empty())
        Broken("no host path for " + windowsPath);
    return host;
}

} // namespace

FuzzFolder::FuzzFolder()
{
    std::string pattern = (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/zema-fuzz-XXXXXX");
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (::mkdtemp(&pattern[0]) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

FuzzFolder::~FuzzFolder()
{
    // Runs at exit, possibly after the stand-in's own state is gone: it
    // touches only the host folder.
    std::error_code ignored;
    // Files or folders left without owner rights could stop the removal. A folder gets its rights
    // before the iterator steps into it.
    for (auto& entry : fs::recursive_directory_iterator(root, ignored))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
}

void FuzzFolder::Write(const std::string& windowsPath, const std::string& bytes)
{
    const std::string host = HostOf(windowsPath);
    fs::create_directories(fs::path(host).parent_path());
    WriteScratchFile(host, bytes);
}

std::string FuzzFolder::Read(const std::string& windowsPath) const { return ReadScratchFile(HostOf(windowsPath)); }

std::string FuzzFolder::Listing(const std::string& windowsPath) const
{
    std::vector<std::string> names;
    std::error_code ignored;
    // A directory that cannot be opened gives an empty listing, not an exception.
    for (auto& entry : fs::directory_iterator(HostOf(windowsPath), ignored))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes listings comparable between runs.
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const std::string& name : names)
        listing += (listing.empty() ? "" : " ") + name;
    return listing;
}

FuzzFolder& FreshFolder()
{
    // Made on first use and removed when the fuzzer exits normally.
    static std::unique_ptr<FuzzFolder> folder(new FuzzFolder);
    standin::Reset();
    std::error_code ignored;
    const std::string c = folder->Root() + "/c";
    fs::remove_all(c, ignored);
    fs::create_directory(c);
    standin::MapDrive('C', c);
    return *folder;
}

std::string ReadScratchFile(const std::string& hostPath)
{
    std::string bytes;
    if (std::FILE* file = std::fopen(hostPath.c_str(), "rb")) {
        char block[65536];
        std::size_t got;
        while ((got = std::fread(block, 1, sizeof block, file)) > 0)
            bytes.append(block, got);
        std::fclose(file);
    }
    return bytes;
}

void WriteScratchFile(const std::string& hostPath, const std::string& bytes)
{
    std::FILE* file = std::fopen(hostPath.c_str(), "wb");
    // The null test comes first, so fwrite never gets a null file; a short write counts as a
    // failure too.
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        Broken("cannot write " + hostPath);
    std::fclose(file);
}

void Broken(const std::string& what)
{
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

void ExpectNoOpenHandles(const char* after)
{
    if (standin::OpenHandles() != 0)
        Broken(std::string(after) + ": " + std::to_string(standin::OpenHandles()) + " handles left open");
}
