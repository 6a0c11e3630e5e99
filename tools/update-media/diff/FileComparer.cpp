/*
 * Compares two files block by block, for a size that the caller has found both to have, and stops
 * at the first block that differs. A file that proves shorter or longer raises an error instead of
 * counting as different. The two buffers are kept between calls, so one comparer cannot serve two
 * threads at once.
 */
#include "tools/update-media/diff/FileComparer.h"

#include <cstring>
#include <fstream>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"

namespace {

// One file open for reading; raises MediaError naming it.
class BlockReader {
public:
    explicit BlockReader(const std::string& path) : path(path), in(HostPath(path), std::ios::binary)
    {
        if (!in)
            throw MediaError("%scannot open the file", Where(path).c_str());
    }

    // Reads exactly count bytes.
    void Read(char* block, std::size_t count)
    {
        in.read(block, static_cast<std::streamsize>(count));
        if (static_cast<std::size_t>(in.gcount()) != count)
            throw MediaError("%scannot read the file, or it was cut short while it was read", Where(path).c_str());
    }

    // Whether the file ends here.
    bool AtEnd() { return in.peek() == std::char_traits<char>::eof() && !in.bad(); }

    const std::string& Path() const { return path; }

private:
    std::string path;
    std::ifstream in;
};

} // namespace

FileComparer::FileComparer() : firstBlock(BlockSize), secondBlock(BlockSize) {}

bool FileComparer::Same(const std::string& first, const std::string& second, std::uint64_t size)
{
    BlockReader a(first), b(second);
    // With size 0 nothing is read, but both files are still opened and checked for their end.
    for (std::uint64_t left = size; left > 0;) {
        // Compared in 64 bits before the cast, so a large size is not cut where size_t is
        // narrower.
        const std::size_t count = left < BlockSize ? static_cast<std::size_t>(left) : BlockSize;
        a.Read(firstBlock.data(), count);
        b.Read(secondBlock.data(), count);
        if (std::memcmp(firstBlock.data(), secondBlock.data(), count) != 0)
            return false;
        left -= count;
    }
    // Reached only when all blocks were equal; a difference returns earlier without this check.
    for (BlockReader* reader : {&a, &b})
        if (!reader->AtEnd())
            throw MediaError("%sthe file grew while it was read", Where(reader->Path()).c_str());
    return true;
}
