// The room that the longest install name leaves for the install folder, and
// the warning when it is less than a 32-bit program's usual folder takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/update-media/manifest/InstallRoom.h"

namespace {

std::string Named(std::size_t bytes) { return std::string(bytes - 4, 'A') + ".TXT"; }

TEST(InstallRoom, WarnsWhenTheUsualFolderDoesNotFit)
{
    // "C:\Program Files (x86)\" is 23 bytes; the folder, a backslash and the
    // name share 259.
    struct Case {
        std::string appName;
        std::size_t longest;
        std::size_t left;
        bool warned;
    } cases[] = {
        {"Sample Title", 222, 36, false}, // 35 bytes of folder: one byte to spare
        {"Sample Title", 223, 35, false}, // just fits
        {"Sample Title", 224, 34, true},
        {"\xBB\xF9\xC7\xC3", 231, 27, false}, // Korean: its bytes of code page 949 count, 23 + 4
        {"\xBB\xF9\xC7\xC3", 232, 26, true},
        {"", 235, 23, false},
        {"", 236, 22, true},
        {"X", 259, 0, true},
        {"X", 300, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appName + " " + std::to_string(c.longest));
        const InstallRoom room(c.appName, {"README.TXT", Named(c.longest), "SOUND\\V.DAT"});
        EXPECT_EQ(room.Longest(), 1u);
        EXPECT_EQ(room.Left(), c.left);
        EXPECT_EQ(!room.Warning().empty(), c.warned) << room.Warning();
    }
}

TEST(InstallRoom, TheWarningNamesTheLongestNameAndTheBytesLeft)
{
    const std::string longest = "SOUND\\" + Named(230);
    const InstallRoom room("Sample Title", {"README.TXT", longest, "SOUND\\" + Named(230), "B.TXT"});
    EXPECT_EQ(room.Longest(), 1u); // the first of two as long
    EXPECT_EQ(room.Warning(), longest + " (236 bytes) leaves 22 bytes of the engine's 259-byte paths for the install folder, less than the 35 "
                                        "of C:\\Program Files (x86)\\Sample Title, where a 32-bit program is installed on 64-bit Windows: "
                                        "the update fails for the users who installed there; shorten the install name");
    const InstallRoom korean("\xBB\xF9\xC7\xC3", {"\xB0\xA1" + Named(240)});
    EXPECT_NE(korean.Warning().find(u8"\uAC00AAA"), std::string::npos) << korean.Warning(); // shown in UTF-8
    EXPECT_NE(korean.Warning().find(u8"Program Files (x86)\\\uC0D8\uD50C,"), std::string::npos) << korean.Warning();
    const InstallRoom none("Sample Title", {});
    EXPECT_EQ(none.Longest(), std::string::npos);
    EXPECT_EQ(none.Warning(), "");
}

} // namespace
