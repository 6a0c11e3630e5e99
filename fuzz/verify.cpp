// Fuzz target: update-media verify on a small media tree made from the
// input. The input is the info file "Corvell.fix", then any number of
// files, each introduced by a line "%%FILE name" (the name's other
// characters than letters, digits, '.', '_', '-' and the folder separator
// '/' become '_'):
//
//   APPNAME=...\n1:README.TXT\n
//   %%FILE disk1.fix\n
//   %%FILE README.TXT\n<contents>
//
// Verify must end with its report or its own error (MediaError), never
// crash, leak a handle, raise anything else, or write into the media.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "standin/control.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/verify/Verify.h"

namespace fs = std::filesystem;

namespace {

const std::string FileMark = "\n%%FILE ";

// Writes what it can: a name that clashes with a folder is left out.
void TryWrite(const fs::path& path, const std::string& bytes)
{
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    if (std::FILE* file = std::fopen(path.string().c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}
constexpr std::size_t MostFiles = 40;
constexpr std::size_t LongestName = 100;

std::string SafeName(const std::string& raw)
{
    std::string name;
    for (char c : raw.substr(0, LongestName)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-' || c == '/';
        name += plain ? c : '_';
    }
    // No empty components, no way out of the media folder.
    std::string clean, component;
    for (std::size_t at = 0; at <= name.size(); ++at) {
        if (at == name.size() || name[at] == '/') {
            if (!component.empty() && component != "." && component != "..")
                clean += (clean.empty() ? "" : "/") + component;
            component.clear();
        } else {
            component += name[at];
        }
    }
    return clean;
}

// What the media folder holds: every file's relative path and size.
std::string Snapshot(const std::string& root)
{
    std::string snapshot;
    std::error_code ignored;
    for (auto& entry : fs::recursive_directory_iterator(root, ignored))
        snapshot += entry.path().string() + (entry.is_regular_file(ignored)
                                                 ? " " + std::to_string(entry.file_size(ignored)) : " dir") + "\n";
    return snapshot;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    FuzzFolder& folder = FreshFolder();
    const std::string root = folder.Root() + "/media";
    std::error_code ignored;
    fs::remove_all(root, ignored);
    fs::create_directories(root);

    const std::string input = Bytes(data, size);
    std::size_t at = input.find(FileMark);
    // An empty info file part leaves the root without one: the root is then
    // the parent of disk folders.
    if (at != 0)
        TryWrite(fs::path(root) / "Corvell.fix", input.substr(0, at));
    for (std::size_t files = 0; at != std::string::npos && files < MostFiles; ++files) {
        const std::size_t nameStart = at + FileMark.size();
        const std::size_t nameEnd = input.find('\n', nameStart);
        const std::size_t next = input.find(FileMark, nameStart);
        const std::string name = SafeName(input.substr(nameStart, std::min(nameEnd, next) - nameStart));
        const std::size_t bodyStart = nameEnd == std::string::npos || nameEnd > next ? next : nameEnd + 1;
        at = next;
        if (name.empty() || bodyStart == std::string::npos)
            continue;
        TryWrite(fs::path(root) / name,
                 input.substr(bodyStart, next == std::string::npos ? std::string::npos : next - bodyStart));
    }

    const std::string before = Snapshot(root);
    VerifyOptions options;
    options.dirs.push_back(root);
    options.quiet = true;
    std::ostringstream out, problems;
    try {
        VerifyMedia(options, out, problems);
    } catch (const MediaError&) {
    } catch (const std::exception& error) {
        Broken(std::string("verify raised ") + error.what());
    }
    ExpectNoOpenHandles("verify");
    if (Snapshot(root) != before)
        Broken("verify changed the media folder");
    return 0;
}
