// What try prints of the installed files, from its own script.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

TEST(TryReport, ASizeOfOneByteIsSingular)
{
    // The shell takes the script in single quotes, so the Python code inside uses double quotes
    // only. The folder is put first in sys.path for the import to find report there.
    const std::string command = std::string("python3 -c 'import sys; sys.path.insert(0, \"") + ZEMA_SOURCE_DIR +
                                "/tools/update-media/try\"); import report; "
                                "report.show_files(\"t\", {\"A\": (1, 0), \"B\": (20, 0)})' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;)
        out.append(block, got);
    ASSERT_EQ(::pclose(pipe), 0) << out;
    // Both lines fill the same columns: the number is set right in nine places, and "byte" gets
    // one more blank than "bytes".
    EXPECT_NE(out.find("        1 byte   "), std::string::npos) << out;
    EXPECT_NE(out.find("       20 bytes  "), std::string::npos) << out;
}

} // namespace
