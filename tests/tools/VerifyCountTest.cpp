// What verify counts: a disk that no folder holds the marker of is one
// error, however many lines and parts need it, and the summary counts it so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/TestFolder.h"
#include "tools/update-media/verify/Verify.h"

namespace fs = std::filesystem;

namespace {

// Moves on one byte past each hit, so overlapping occurrences would count too. A part that does
// not occur gives 0.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(VerifyCount, ADiskWithoutItsMarkerIsOneErrorHoweverManyLinesNeedIt)
{
    struct Case {
        const char* lines; // after the keys; disk 1's files are all there, no other disk's
        std::vector<int> unmarked;
        const char* summary;
    };
    // The number of unmarked disks is the number of errors. In the fifth case four lines need
    // disks 2 and 3, which makes 2 errors; in the fourth a single split file needs disk 2 three
    // times, which makes 1.
    const Case cases[] = {
        {"2:A.DAT\r\n", {2}, "the set would not apply (1 error, 0 warnings)"},
        {"2:A.DAT\r\n2:B.DAT\r\n2:C.DAT\r\n", {2}, "the set would not apply (1 error, 0 warnings)"},
        {"1:ONE.DAT\r\n2:A.DAT\r\n1+2:BIG.DAT>BIG.DAT\r\n2:B.DAT\r\n", {2}, "the set would not apply (1 error, 1 warning)"}, // disk 1 after 2
        {"2+2+2:BIG.DAT>BIG.DAT\r\n", {2}, "the set would not apply (1 error, 0 warnings)"},
        {"2:A.DAT\r\n3:B.DAT\r\n2:C.DAT\r\n3:D.DAT\r\n", {2, 3}, "the set would not apply (2 errors, 0 warnings)"},
        {"1:ONE.DAT\r\n", {}, "the set would apply (0 errors, 0 warnings)"},
    };
    TestFolder folder;
    const std::string root = folder.Drive('C');
    auto write = [&](const std::string& name, const std::string& bytes) {
        fs::create_directories(fs::path(root + "/" + name).parent_path());
        std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Each case starts without the set of the one before, so no file left over can change its
        // counts.
        fs::remove_all(root + "/set");
        write("set/disk1/Corvell.exe", "MZ launcher");
        write("set/disk1/Brevant.bin", "MZ engine");
        write("set/disk1/disk1.fix", "");
        write("set/disk1/Corvell.fix", std::string("APPNAME=Title\r\nREGISTRY=App\r\n") + c.lines);
        write("set/disk1/ONE.DAT", "one");
        // Part 1 of the split file in the third case. Its part 2 belongs on the unmarked disk 2,
        // so the missing marker stays the one error there.
        write("set/disk1/BIG.DAT1", "part");
        VerifyOptions options;
        options.dirs = {root + "/set"};
        std::ostringstream out, problems;
        const VerifyResult result = VerifyMedia(options, out, problems);
        // Problems and report go to two streams; joined, the summary is found in whichever of them
        // holds it.
        const std::string said = problems.str() + out.str();
        EXPECT_EQ(result.errors, static_cast<int>(c.unmarked.size())) << said;
        // The total here and the single hit for each disk below together rule out a message about
        // some other disk.
        EXPECT_EQ(Count(said, "has no marker"), c.unmarked.size()) << said;
        for (const int disk : c.unmarked)
            EXPECT_EQ(Count(said, "error: disk " + std::to_string(disk) + " has no marker: no folder of the set holds disk" +
                                      std::to_string(disk) + ".fix"),
                      1u)
                << disk << "\n" << said;
        EXPECT_NE(said.find(c.summary), std::string::npos) << said;
    }
}

} // namespace
