// The argument string as the platform's GUI start-up hands it to WinMain.
#include <gtest/gtest.h>

#include "engine/shell/UpdateRun.h"

namespace {

TEST(ArgumentString, ProgramNameSkippedTheRestTakenWhole)
{
    struct Case {
        const char* commandLine;
        const char* argument;
    } cases[] = {
        // The launcher's: the temp copy quoted, the medium path not.
        {"\"C:\\TEMP\\Brevant.bin\" A:\\Brevant.bin", "A:\\Brevant.bin"},
        {"\"C:\\MY TEMP\\Brevant.bin\" D:\\UPDATE DISK\\Brevant.bin", "D:\\UPDATE DISK\\Brevant.bin"},
        {"C:\\TEMP\\Brevant.bin A:\\Brevant.bin", "A:\\Brevant.bin"},
        {"Brevant.bin", ""},
        {"\"C:\\TEMP\\Brevant.bin\"", ""},
        {"", ""},
        // Blanks and control characters after the name are skipped; the rest
        // keeps its blanks, quotes and end.
        {"Brevant.bin \t\r\n A:\\x.bin  ", "A:\\x.bin  "},
        {"Brevant.bin \"A:\\quoted\"", "\"A:\\quoted\""},
        // A quoted name ends just after its closing quote, even without a blank.
        {"\"C:\\a b\\Brevant.bin\"A:\\x", "A:\\x"},
        // An unquoted name ends at the first character of code 32 or below;
        // a quote inside it is part of it.
        {"C:\\a\"b c\" d", "c\" d"},
        // An unterminated quote takes the whole line as the name.
        {"\"C:\\TEMP\\Brevant.bin A:\\x", ""},
        // Korean bytes (code page 949) are above 32.
        {"C:\\업데이트\\Brevant.bin A:\\업데이트", "A:\\업데이트"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(ArgumentString(c.commandLine), c.argument) << c.commandLine;
}

} // namespace
