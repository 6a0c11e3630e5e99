// The packer finds, for every position, the longest earlier match through
// hash chains, then chooses literals and matches by their cost in bits (9
// for a literal, 17 for a match), the cheapest way through each block of the
// input.
#include "tools/update-media/pack/SzddPacker.h"

#include <algorithm>
#include <cstring>

#include "tools/update-media/base/Interrupted.h"

namespace szdd {
namespace {

constexpr unsigned char kMagic[8] = {0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33};
constexpr unsigned kWindow = 4096;
constexpr unsigned kFirstWritePosition = kWindow - 16;
constexpr unsigned kHashBits = 14;
constexpr int kChainDepth = 64;
constexpr int kShortChainDepth = 8;
constexpr std::size_t kBlock = std::size_t(1) << 16;
constexpr std::uint32_t kLiteralBits = 9;
constexpr std::uint32_t kMatchBits = 17;

constexpr bool kLittleEndian =
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    false;
#else
    true;
#endif

static_assert(kFarthestMatch + kLongestMatch <= kWindow, "a match never reaches the bytes it overwrites");

// Candidates come from two kinds of chains: short walks over earlier
// positions of the same 3 bytes (enough for a short match, whose distance
// costs nothing extra), and longer walks over earlier positions of the same
// 4 bytes for longer ones. Positions are kept one up, so that 0 means none
// (the input is shorter than 4 GB).
class MatchFinder {
public:
    MatchFinder(const unsigned char* data, std::size_t size)
        : data(data), size(size), head3(std::size_t(1) << kHashBits, 0), previous3(kWindow, 0), head(std::size_t(1) << kHashBits, 0),
          previous(kWindow, 0)
    {
    }

    // The longest match at position, of at most limit bytes, or 0 when
    // there is none of kShortestMatch bytes. Adds position to the tables.
    unsigned Find(std::size_t position, unsigned limit, std::uint32_t& distance)
    {
        if (position + kShortestMatch > size)
            return 0;
        const unsigned char* const here = data + position;
        const std::uint32_t current = static_cast<std::uint32_t>(position) + 1;
        const std::uint32_t farthest = current > kFarthestMatch ? current - kFarthestMatch : 1;

        std::uint32_t& first3 = head3[Hash3(here)];
        std::uint32_t candidate3 = first3;
        previous3[current % kWindow] = candidate3;
        first3 = current;
        std::uint32_t candidate = 0;
        const bool four = position + 4 <= size;
        if (four) {
            std::uint32_t& first = head[Hash4(here)];
            candidate = first;
            previous[current % kWindow] = candidate;
            first = current;
        }
        if (limit < kShortestMatch)
            return 0;

        unsigned best = 0;
        const bool wholeWords = position + kLongestMatch <= size;
        auto consider = [&](std::uint32_t from) {
            const unsigned char* const there = data + from - 1;
            unsigned length = 0;
            if (wholeWords) {
                const std::uint64_t low = Load8(there) ^ Load8(here);
                const std::uint64_t high = Load8(there + 8) ^ Load8(here + 8);
                length = low != 0 ? CommonBytes(low) : (high != 0 ? 8 + CommonBytes(high) : 16);
                if (length > limit)
                    length = limit;
            } else {
                while (length < limit && there[length] == here[length])
                    ++length;
            }
            if (length > best) {
                best = length;
                distance = current - from;
            }
        };
        // The match at the previous position, one byte on, is a good start.
        if (lastLength > kShortestMatch && lastDistance < current && current - lastDistance >= farthest)
            consider(current - lastDistance);
        for (int depth = kShortChainDepth; best < kShortestMatch && candidate3 >= farthest && depth > 0; --depth) {
            consider(candidate3);
            candidate3 = previous3[candidate3 % kWindow];
        }
        if (four && limit > 4 && best < limit && IsRun(here))
            FindPastRun(here, current, farthest, limit, best, consider);
        for (int depth = kChainDepth; four && best < limit && candidate >= farthest && depth > 0; --depth) {
            const unsigned char* const there = data + candidate - 1;
            if (there[best] == here[best] && Load4(there) == Load4(here))
                consider(candidate);
            candidate = previous[candidate % kWindow];
        }
        if (best < kShortestMatch)
            best = 0;
        lastLength = best;
        lastDistance = distance;
        return best;
    }

private:
    static bool IsRun(const unsigned char* p) { return p[1] == p[0] && p[2] == p[0] && p[3] == p[0]; }

    // Inside a run of one byte the nearest candidates all lie in the run
    // and all end where it ends, and so fill the chains. A longer match
    // starts as far before an earlier end of a run of that byte into the
    // same next byte: those ends are found by the bytes where this run ends.
    template <typename Consider>
    void FindPastRun(const unsigned char* here, std::uint32_t current, std::uint32_t farthest, unsigned limit,
                     unsigned& best, Consider& consider)
    {
        unsigned run = 4;
        while (run < limit && here[run] == here[0])
            ++run;
        if (run >= limit)
            return;
        const std::uint32_t shift = run - 3;
        std::uint32_t end = head[Hash4(here + shift)];
        for (int depth = kChainDepth; best < limit && end > shift && end - shift >= farthest && depth > 0; --depth) {
            const std::uint32_t from = end - shift;
            const unsigned char* const there = data + from - 1;
            if (from < current && there[best] == here[best] && Load4(there + shift) == Load4(here + shift))
                consider(from);
            end = previous[end % kWindow];
        }
    }

    static std::uint32_t Load4(const unsigned char* p)
    {
        std::uint32_t value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }
    static std::uint64_t Load8(const unsigned char* p)
    {
        std::uint64_t value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }
    // How many bytes two words have in common from their first byte on, as
    // they lie in memory, given the bits where they differ (not 0).
    static unsigned CommonBytes(std::uint64_t difference)
    {
        unsigned bytes = 0;
        if constexpr (kLittleEndian) {
            while ((difference & 0xFF) == 0) {
                difference >>= 8;
                ++bytes;
            }
        } else {
            while ((difference >> 56) == 0) {
                difference <<= 8;
                ++bytes;
            }
        }
        return bytes;
    }
    static std::size_t Hash3(const unsigned char* p)
    {
        const std::uint32_t value = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        return (value * 2654435761u) >> (32 - kHashBits);
    }
    static std::size_t Hash4(const unsigned char* p) { return (Load4(p) * 2654435761u) >> (32 - kHashBits); }

    const unsigned char* data;
    std::size_t size;
    std::vector<std::uint32_t> head3;
    std::vector<std::uint32_t> previous3; // by position modulo the window
    std::vector<std::uint32_t> head;
    std::vector<std::uint32_t> previous; // by position modulo the window
    unsigned lastLength = 0;
    std::uint32_t lastDistance = 0;
};

// Items go out in groups of eight behind a flag byte, lowest bit first.
class ItemWriter {
public:
    explicit ItemWriter(std::vector<unsigned char>& out) : out(out) {}

    void Literal(unsigned char byte)
    {
        Start();
        out[flags] = static_cast<unsigned char>(out[flags] | (1u << used));
        ++used;
        out.push_back(byte);
    }

    // A match of length bytes from the given earlier position of the data.
    void Match(std::size_t from, unsigned length)
    {
        Start();
        ++used;
        const unsigned window = static_cast<unsigned>((kFirstWritePosition + from) % kWindow);
        out.push_back(static_cast<unsigned char>(window & 0xFF));
        out.push_back(static_cast<unsigned char>(((window >> 4) & 0xF0) | (length - kShortestMatch)));
    }

private:
    void Start()
    {
        if (used < 8)
            return;
        flags = out.size();
        out.push_back(0);
        used = 0;
    }

    std::vector<unsigned char>& out;
    std::size_t flags = 0;
    unsigned used = 8;
};

} // namespace

std::vector<unsigned char> Pack(const unsigned char* data, std::size_t size, unsigned char missingCharacter)
{
    unsigned char header[kHeaderSize];
    std::memcpy(header, kMagic, sizeof kMagic);
    header[8] = 'A';
    header[9] = missingCharacter;
    const std::uint64_t length = size;
    for (int i = 0; i < 4; ++i)
        header[10 + i] = static_cast<unsigned char>(length >> (8 * i));
    std::vector<unsigned char> out;
    out.reserve(kHeaderSize + size + size / 8 + 16);
    out.resize(kHeaderSize);
    std::memcpy(out.data(), header, kHeaderSize);

    MatchFinder finder(data, size);
    ItemWriter writer(out);
    std::vector<unsigned char> longest(kBlock);
    std::vector<std::uint32_t> distance(kBlock);
    std::vector<std::uint32_t> cost(kBlock + kLongestMatch);
    std::vector<unsigned char> step(kBlock);
    // Items are chosen a block at a time, as if what follows the block cost
    // nothing; the last match of a block may reach into the next one, which
    // then starts where that match ends.
    std::size_t next = 0;
    for (std::size_t start = 0; start < size; start += kBlock) {
        CheckInterrupted(); // a large file packs for a while
        const std::size_t count = std::min(kBlock, size - start);
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned limit = static_cast<unsigned>(std::min<std::size_t>(kLongestMatch, size - start - i));
            longest[i] = static_cast<unsigned char>(finder.Find(start + i, limit, distance[i]));
        }
        std::fill(cost.begin() + static_cast<std::ptrdiff_t>(count), cost.end(), 0);
        for (std::size_t i = count; i-- > 0;) {
            std::uint32_t cheapest = cost[i + 1] + kLiteralBits;
            unsigned taken = 1;
            for (unsigned length = kShortestMatch; length <= longest[i]; ++length) {
                const std::uint32_t matched = cost[i + length] + kMatchBits;
                if (matched <= cheapest) {
                    cheapest = matched;
                    taken = length;
                }
            }
            cost[i] = cheapest;
            step[i] = static_cast<unsigned char>(taken);
        }
        for (std::size_t i = next - start; i < count; i += step[i]) {
            if (step[i] == 1)
                writer.Literal(data[start + i]);
            else
                writer.Match(start + i - distance[i], step[i]);
            next = start + i + step[i];
        }
    }
    return out;
}

} // namespace szdd
