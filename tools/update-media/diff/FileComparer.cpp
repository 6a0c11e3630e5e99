#include "tools/update-media/diff/FileComparer.h"

#include <cstring>

#include "tools/update-media/base/HostInput.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"

namespace {

// One file open for reading; raises MediaError naming it, also when it is
// no longer a regular file (the walk found one, but not through this open).
class BlockReader {
public:
    explicit BlockReader(const std::string& path) : in(path) {}

    // Reads exactly count bytes.
    void Read(char* block, std::size_t count)
    {
        if (in.Read(block, count) != count)
            throw MediaError("%scannot read the file, or it was cut short while it was read", Where(in.Path()).c_str());
    }

    // Whether the file ends here.
    bool AtEnd()
    {
        char more;
        return in.Read(&more, 1) == 0;
    }

    const std::string& Path() const { return in.Path(); }

private:
    HostInput in;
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
