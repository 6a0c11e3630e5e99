// Whether two files of the same size hold the same bytes: both are read side
// by side, a block of each at a time, up to the first block that differs.
// Neither file is read twice, and memory stays at the two blocks whatever
// the files' sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FileComparer {
public:
    FileComparer();
    FileComparer(const FileComparer&) = delete;
    FileComparer& operator=(const FileComparer&) = delete;

    // The files are UTF-8 host paths of regular files of the given size.
    // Raises MediaError naming a file that cannot be read, or that ends
    // before (or runs past) that size.
    bool Same(const std::string& first, const std::string& second, std::uint64_t size);

    static constexpr std::size_t BlockSize = 256 * 1024;

private:
    std::vector<char> firstBlock;
    std::vector<char> secondBlock;
};
