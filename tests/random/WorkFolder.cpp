/*
 * Lays one random set out on the host disk, in a folder of its own that is made on construction
 * and removed on destruction. The new files, the programs and the manifest form one tree, the
 * user's old installation another, and both go through the same file writer, which makes parent
 * folders and stamps the time given. A step that fails throws std::runtime_error or a filesystem
 * error, so a half-made tree is not taken for a good one.
 */
#include "tests/random/WorkFolder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/random/ManifestWriter.h"
#include "tests/random/SetGenerator.h"

namespace fs = std::filesystem;

WorkFolder::WorkFolder()
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the six X's in place, so it needs this
    // writable string, which then holds the real path.
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/random-set-XXXXXX";
    if (::mkdtemp(&pattern[0]) == nullptr)
        throw std::runtime_error("cannot make a folder like " + pattern);
    path = pattern;
}

WorkFolder::~WorkFolder()
{
    if (std::getenv("RANDOM_SETS_KEEP") != nullptr) {
        std::fprintf(stderr, "random set kept in %s\n", path.c_str());
        return;
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

void WorkFolder::WriteFile(const std::string& file, const std::string& bytes, std::int64_t time)
{
    fs::create_directories(fs::path(file).parent_path());
    {
        // The inner block closes the stream before the time is set; a later flush would stamp the
        // file with the current time.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + file);
    }
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(time);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    if (::utimensat(AT_FDCWD, file.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + file);
}

void WorkFolder::MakeOdd(const std::string& file, const std::string& kind)
{
    fs::create_directories(fs::path(file).parent_path());
    if (kind == "fifo") {
        if (::mkfifo(file.c_str(), 0644) != 0)
            throw std::runtime_error("cannot make the FIFO " + file);
    } else if (kind == "device") {
        // A link stands in for a device node, as making a real one needs privileges.
        fs::create_symlink("/dev/zero", file);
    } else if (kind == "dangling") {
        fs::create_symlink(file + ".nowhere", file);
    } else if (kind == "link") {
        WriteFile(file + ".target", "the file a link leads to", 1577836800);
        // A relative target is resolved from the link's own folder, hence the bare file name.
        fs::create_symlink(fs::path(file).filename().string() + ".target", file);
    } else {
        fs::create_directories(file);
    }
}

std::string WorkFolder::ReadFile(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string WorkFolder::WriteProject(RandomSet& set, const std::string& folder, bool programs) const
{
    const std::string root = path + "/" + folder;
    fs::create_directories(root);
    if (programs) {
        WriteFile(root + "/progs/Corvell.exe", SetGenerator::Bytes(set.launcherSize, 1, set.seed + 1), set.programTime);
        WriteFile(root + "/progs/Brevant.bin", SetGenerator::Bytes(set.engineSize, 1, set.seed + 2), set.programTime);
    }
    for (const NewFile& file : set.files) {
        if (!file.onDisk)
            continue;
        const std::string host = root + "/" + file.hostName;
        // symlink_status does not follow links, so a dangling link made earlier counts as present;
        // plain exists would miss it and create_symlink would then fail.
        if (fs::exists(fs::symlink_status(host)))
            continue; // the same file named twice
        if (!file.odd.empty()) {
            MakeOdd(host, file.odd);
            continue;
        }
        WriteFile(host, file.bytes, file.time);
        // Negative means no hole. Otherwise truncate sets the length, and what lies past the
        // written bytes reads as zeros.
        if (file.sparseSize >= 0) {
            if (::truncate(host.c_str(), static_cast<off_t>(file.sparseSize)) != 0)
                throw std::runtime_error("cannot make the hole " + host);
        }
    }
    const std::string manifest = root + "/m.txt";
    // The temporary stream closes at the end of this statement, so the manifest is complete before
    // its path is returned.
    std::ofstream(manifest, std::ios::binary) << ManifestWriter::Text(set, root);
    return manifest;
}

void WorkFolder::WriteInstallation(const RandomSet& set, const std::string& folder) const
{
    fs::create_directories(folder);
    auto host = [&](std::string name) {
        for (char& c : name)
            if (c == '\\')
                c = '/';
        return folder + "/" + name;
    };
    // Made first, so that empty folders exist too and the set's spelling is the one on disk.
    for (const std::string& sub : set.installFolders)
        fs::create_directories(host(sub));
    for (const auto& [name, bytes] : set.untouched)
        WriteFile(host(name), bytes, SetGenerator::FatFirst("UTC") + 86400 * 3000);
    for (const NewFile& file : set.files) {
        if (file.before == NewFile::Before::Missing)
            continue;
        // The installation spells its folders its own way.
        std::string name = file.installName;
        // Host names can be case-sensitive: with "Data" in installFolders, "DATA\A.TXT" (slash at
        // 4) becomes "Data\A.TXT" rather than opening a second folder. Comparing sizes first keeps
        // std::equal within the name.
        const auto slash = name.rfind('\\');
        if (slash != std::string::npos)
            for (const std::string& sub : set.installFolders)
                if (sub.size() == slash && std::equal(sub.begin(), sub.end(), name.begin(), [](char a, char b) {
                        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
                    }))
                    name = sub + name.substr(slash);
        // FAT keeps times in two-second steps, so Same rounds down to an even second: 1001 becomes
        // 1000.
        WriteFile(host(name), file.oldBytes, file.before == NewFile::Before::Same ? file.time - file.time % 2 : file.oldTime);
    }
}
