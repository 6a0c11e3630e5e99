/*
 * Joins directories with names and splits paths again, at the edges where a path just fits its
 * PathSize buffer or has no backslash to split at. JoinPath raises ExceptPathTooLong for a result
 * that does not fit, and JoinFits answers the same question without raising, so the two are
 * checked against each other. Backslash alone counts as the separator: C:/x/y.bin splits into no
 * directory and the whole text as name.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/Paths.h"
#include "engine/io/Exception.h"

namespace {

struct JoinCase {
    const char* directory;
    const char* name;
    const char* joined;
};

TEST(JoinPath, JoinsWithOneBackslash)
{
    const JoinCase cases[] = {
        {"A:", "Corvell.fix", "A:\\Corvell.fix"},
        {"C:\\WINDOWS\\TEMP\\", "Brevant.bin", "C:\\WINDOWS\\TEMP\\Brevant.bin"},
        {"", "Corvell.fix", "\\Corvell.fix"},
        {"D:\\UPDATE DISK", "disk1.fix", "D:\\UPDATE DISK\\disk1.fix"},
        {"C:\\App", "", "C:\\App\\"},
        {"C:/App", "X", "C:/App\\X"},
    };
    for (const auto& c : cases) {
        char out[PathSize];
        JoinPath(out, c.directory, c.name);
        EXPECT_STREQ(c.joined, out) << c.directory << " + " << c.name;
    }
}

TEST(JoinPath, NeverCutsAPathThatDoesNotFit)
{
    const std::string directory(250, 'd');
    char out[PathSize];
    JoinPath(out, directory.c_str(), "12345678"); // 259: fits
    EXPECT_EQ(259u, std::string(out).size());
    EXPECT_THROW(JoinPath(out, directory.c_str(), "123456789"), ExceptPathTooLong); // 260
    // out still held the 259 characters of the first join; a refused join must empty it, not leave
    // a stale path.
    EXPECT_STREQ("", out);
}

// JoinFits answers beforehand what JoinPath would do, at the boundary and
// with a directory that already ends in a backslash.
TEST(JoinPath, JoinFitsTellsWhetherItWouldFit)
{
    const std::string plain(250, 'd');
    // Its own backslash stands in for the one JoinPath would add: 250 + 1 + 8 = 259 either way, so
    // the same names fit after both directories.
    const std::string withSeparator = std::string(250, 'd') + "\\";
    const struct {
        const std::string& directory;
        const char* name;
    } cases[] = {{plain, "12345678"}, {plain, "123456789"}, {withSeparator, "12345678"}, {withSeparator, "123456789"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool fits = JoinFits(c.directory.c_str(), c.name);
        EXPECT_EQ(fits, std::string(c.name).size() == 8);
        char out[PathSize];
        if (fits)
            EXPECT_NO_THROW(JoinPath(out, c.directory.c_str(), c.name));
        else
            EXPECT_THROW(JoinPath(out, c.directory.c_str(), c.name), ExceptPathTooLong);
    }
}

struct SplitCase {
    const char* path;
    const char* directory;
    const char* name;
};

TEST(SplitPath, SplitsAtTheLastBackslash)
{
    const SplitCase cases[] = {
        {"A:\\Brevant.bin", "A:", "Brevant.bin"},
        {"D:\\UPDATE DISK\\Brevant.bin", "D:\\UPDATE DISK", "Brevant.bin"},
        {"Brevant.bin", "", "Brevant.bin"},
        {"A:\\", "A:", ""},
        {"D:\\Apps\\Title\\", "D:\\Apps\\Title", ""},
        {"C:/x/y.bin", "", "C:/x/y.bin"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        char directory[PathSize];
        char name[PathSize];
        SplitPath(directory, name, c.path);
        EXPECT_STREQ(c.directory, directory) << c.path;
        EXPECT_STREQ(c.name, name) << c.path;
    }
}

TEST(SplitPath, MayWriteOverItsInput)
{
    char path[PathSize] = "A:\\DIR\\Brevant.bin";
    char name[PathSize];
    // path is source and directory output at once, so a caller can cut a path down to its folder
    // in place.
    SplitPath(path, name, path);
    EXPECT_STREQ("A:\\DIR", path);
    EXPECT_STREQ("Brevant.bin", name);
}

} // namespace
