// Install names that Windows may take for another's short name in one
// folder, and the manifest that installs both, refused naming both lines.
#include <gtest/gtest.h>

#include <string>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/manifest/Manifest.h"
#include "tools/update-media/manifest/ShortInstallName.h"

namespace {

TEST(ShortInstallNames, TheTailFormOfAnotherNamesBasisAndExtensionInItsFolder)
{
    struct Case {
        const char* written;
        const char* name;
        bool meets;
    };
    const Case cases[] = {
        {"QXOPJP~1.TXT", "qxopjpgyau.txt", true},
        {"qxopjp~1.txt", "QXOPJPGYAU.TXT", true},    // case aside
        {"QXOPJP~7.TXT", "qxopjpgyau.txt", true},    // any number
        {"QXOPJ~12.TXT", "qxopjpgyau.txt", true},    // two digits leave five of the basis
        {"QXOPJP~12.TXT", "qxopjpgyau.txt", false},  // nine before the dot: no 8.3 name
        {"QXOPJ~1.TXT", "qxopjpgyau.txt", false},    // one digit leaves six
        {"QXOPJP~1.TXT", "qxop jpgyau.txt", true},   // blanks are dropped
        {"QXOPJP~1.TXT", "qxopjp.txt", false},       // an 8.3 name has no other short name
        {"QXOPJP~1.TXT", "Qxopjp.txt", false},       // nor one that differs in case alone
        {"QXOPJP~1.DAT", "qxopjpgyau.txt", false},   // another extension
        {"QXOPJP~1", "qxopjpgyau.txt", false},
        {"QXOPJP~1", "qxopjpgyau", true},
        {"QXOPJQ~1.TXT", "qxopjpgyau.txt", false},   // another basis
        {"QXOPJP1.TXT", "qxopjpgyau.txt", false},    // a plain 8.3 name
        {"QXOPJP~.TXT", "qxopjpgyau.txt", false},    // no digit
        {"QXOPJP~A.TXT", "qxopjpgyau.txt", false},
        {"YBB~1.EXE", "YBB.EXE10", true},            // the extension cut
        {"YBB~1.EXE", "YBB.EXE", false},
        {"SUB\\QXOPJP~1.TXT", "sub\\qxopjpgyau.txt", true}, // folders compared without regard to case
        {"SUB\\QXOPJP~1.TXT", "qxopjpgyau.txt", false},
        {"A\\QXOPJP~1.TXT", "B\\qxopjpgyau.txt", false},
        {"QXOPJP~1.TXT", "SUB\\qxopjpgyau.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortInstallName::MayName(c.written, c.name), c.meets) << c.written << " beside " << c.name;
}

std::string ErrorOf(const std::string& lines)
{
    try {
        ParseManifest("APPNAME = Title\nREGISTRY = App\n" + lines, "m.txt", "base");
    } catch (const MediaError& error) {
        return error.message;
    }
    return "(no error)";
}

TEST(ShortInstallNames, AManifestThatInstallsBothIsRefusedWhicheverComesFirst)
{
    EXPECT_NE(ErrorOf("auto x > qxopjpgyau.txt\nauto y > QXOPJP~1.TXT\n")
                  .find("m.txt:4: the install name 'QXOPJP~1.TXT' and qxopjpgyau.txt (line 3) meet: Windows may give qxopjpgyau.txt "
                        "the short name QXOPJP~1.TXT, so that installing QXOPJP~1.TXT would replace the file qxopjpgyau.txt"),
              std::string::npos)
        << ErrorOf("auto x > qxopjpgyau.txt\nauto y > QXOPJP~1.TXT\n");
    EXPECT_NE(ErrorOf("auto x > d\\ybb~3.exe\nauto y > D\\YBB.EXE10\n")
                  .find("m.txt:4: the install name 'D\\YBB.EXE10' and d\\ybb~3.exe (line 3) meet: Windows may give YBB.EXE10 the "
                        "short name ybb~3.exe"),
              std::string::npos)
        << ErrorOf("auto x > d\\ybb~3.exe\nauto y > D\\YBB.EXE10\n");
}

} // namespace
