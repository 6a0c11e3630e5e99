// Inputs on which the fuzz targets (fuzz/) found a fault, kept as tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/Platform.h"
#include "standin/lz_control.h"
#include "tests/support/TestFolder.h"

namespace {

std::string Header(std::uint32_t length)
{
    std::string header("SZDD\x88\xF0\x27\x33" "AE", 10);
    for (int i = 0; i < 4; ++i)
        header += static_cast<char>((length >> (8 * i)) & 0xFF);
    return header;
}

// A header whose length does not fit the platform's 32-bit LONG: the
// stand-in compared with the host's 64-bit LONG_MAX and cast, so LZSeek
// answered -1 (a bad handle) instead of a bad value. The data still expands.
TEST(FuzzFindings, LengthBeyondLongIsABadValueForLzSeek)
{
    for (const std::uint32_t length : {0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(length);
        TestFolder folder;
        folder.Write("C:\\BIG.DA_", Header(length) + "\x01" "a");
        char in[] = "C:\\BIG.DA_";
        char out[] = "C:\\BIG.DAT";
        OFSTRUCT inInfo{}, outInfo{};
        const INT source = LZOpenFileA(in, &inInfo, OF_READ);
        ASSERT_GE(source, 0);
        EXPECT_EQ(LZERROR_BADVALUE, LZSeek(source, 0, 2));
        EXPECT_EQ(0, LZSeek(source, 0, 0));
        const INT target = LZOpenFileA(out, &outInfo, OF_CREATE);
        EXPECT_EQ(1, LZCopy(source, target));
        LZClose(target);
        LZClose(source);
        EXPECT_EQ("a", folder.Read("C:\\BIG.DAT"));
        EXPECT_EQ(0, standin::OpenHandles());
    }
}

} // namespace
