#include <gtest/gtest.h>

#include <string>

#include "common/Platform.h"
#include "engine/info/UpdateInfo.h"
#include "engine/install/Updater.h"
#include "engine/io/Exception.h"
#include "standin/registry_control.h"
#include "standin/system_control.h"
#include "tests/support/TestFolder.h"

namespace {

const char* const kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Title";
const char* const kMakerKey = "SOFTWARE\\ZEMA\\Title";

// An UpdateInfo with the three values the lookup reads; the texts belong to
// this object, not to the UpdateInfo.
class Info {
public:
    // Null and empty are different inputs here: null leaves the member null, as if the key were
    // not in the info file, while "" gives a pointer to an empty text.
    Info(const char* registry, const char* zelvan, int mode)
        : registryText(registry ? registry : ""), zelvanText(zelvan ? zelvan : "")
    {
        // The pointers lead into this object's own strings, so they hold just as long as those
        // strings stay unchanged and alive.
        info.registryName = registry ? registryText.data() : nullptr;
        info.zelvanRegistryName = zelvan ? zelvanText.data() : nullptr;
        info.modeFlag = mode;
    }
    // The strings are destroyed before the UpdateInfo, which is declared first. Clearing the
    // pointers here keeps its destructor from meeting texts that it does not own and that are
    // already gone.
    ~Info()
    {
        info.registryName = nullptr;
        info.zelvanRegistryName = nullptr;
    }
    UpdateInfo info;

private:
    std::string registryText;
    std::string zelvanText;
};

class InstallLookupTest : public ::testing::Test {
protected:
    InstallLookupTest()
    {
        folder.Drive('D');
        // LocateInstall also wants the directory to exist, so the one named in most uninstall
        // strings is created up front.
        folder.MakeDirectory("D:\\Apps\\Title");
    }

    static void SetUninstallString(const std::string& text)
    {
        standin::SetString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", text);
    }

    TestFolder folder;
};

// How the expansion edition is recorded under the maker key.
enum class Expansion { KeyMissing, ValueMissing, One, Zero, Seven, StringOne, TooLong, CloseFails };

void Record(Expansion expansion)
{
    switch (expansion) {
    case Expansion::KeyMissing:
        return;
    // Another value is written so that the key itself exists. The open then succeeds and it is the
    // read that fails, unlike KeyMissing, where nothing is stored.
    case Expansion::ValueMissing:
        standin::SetDword(HKEY_CURRENT_USER, kMakerKey, "Other", 1);
        return;
    case Expansion::One:
        standin::SetDword(HKEY_CURRENT_USER, kMakerKey, "Zelvan", 1);
        return;
    case Expansion::Zero:
        standin::SetDword(HKEY_CURRENT_USER, kMakerKey, "Zelvan", 0);
        return;
    case Expansion::Seven:
        standin::SetDword(HKEY_CURRENT_USER, kMakerKey, "Zelvan", 7);
        return;
    case Expansion::StringOne: // "1" with its terminator reads as 49
        standin::SetString(HKEY_CURRENT_USER, kMakerKey, "Zelvan", "1");
        return;
    case Expansion::TooLong: // 5 bytes do not fit a 32-bit number
        standin::SetValue(HKEY_CURRENT_USER, kMakerKey, "Zelvan", REG_BINARY, std::string(5, '\0'));
        return;
    case Expansion::CloseFails:
        standin::SetDword(HKEY_CURRENT_USER, kMakerKey, "Zelvan", 0);
        // The text "ZEMA" ties the fault to the maker key, so closing the uninstall key still
        // works. The value 0 would let both modes go on, so a refusal in mode 1 can come only from
        // the failed close.
        standin::FailCall({"RegCloseKey", 1, false, "ZEMA", ERROR_GEN_FAILURE});
        return;
    }
}

TEST_F(InstallLookupTest, OutcomeTable)
{
    // Each row runs twice: with a complete uninstall entry and without one.
    // byUninstall: the result is whether the entry exists; otherwise false.
    struct Row {
        const char* what;
        bool zelvanGiven;
        int mode;
        Expansion expansion;
        bool byUninstall;
        int mainOnly;
    };
    // In mode 0 just a readable 1 stops the lookup, and it sets MainOnly; a value that cannot be
    // read counts as not being there. In mode 1 it is the other way round: whatever can be read
    // lets the lookup go on, and a value that cannot be read stops it, with MainOnly left at 0.
    const Row rows[] = {
        {"no ZELVANREGISTRY, mode 0: not read", false, 0, Expansion::One, true, 0},
        {"no ZELVANREGISTRY, mode 1: not read", false, 1, Expansion::KeyMissing, true, 0},
        {"mode 0, value 1: main only", true, 0, Expansion::One, false, 1},
        {"mode 0, value 0", true, 0, Expansion::Zero, true, 0},
        {"mode 0, value 7", true, 0, Expansion::Seven, true, 0},
        {"mode 0, value the string 1 (49)", true, 0, Expansion::StringOne, true, 0},
        {"mode 0, key missing", true, 0, Expansion::KeyMissing, true, 0},
        {"mode 0, value missing", true, 0, Expansion::ValueMissing, true, 0},
        {"mode 0, value unreadable", true, 0, Expansion::TooLong, true, 0},
        {"mode 0, maker key cannot be closed", true, 0, Expansion::CloseFails, true, 0},
        {"mode 1, value 1", true, 1, Expansion::One, true, 0},
        {"mode 1, value 0", true, 1, Expansion::Zero, true, 0},
        {"mode 1, value the string 1", true, 1, Expansion::StringOne, true, 0},
        {"mode 1, key missing", true, 1, Expansion::KeyMissing, false, 0},
        {"mode 1, value missing", true, 1, Expansion::ValueMissing, false, 0},
        {"mode 1, value unreadable", true, 1, Expansion::TooLong, false, 0},
        {"mode 1, maker key cannot be closed", true, 1, Expansion::CloseFails, false, 0},
    };
    for (const auto& row : rows) {
        for (const bool entry : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (entry ? ", uninstall entry complete" : ", no uninstall entry"));
            // The call counts below are expected for one row alone, so each run needs a new folder
            // that starts with an empty registry and counts of zero.
            TestFolder fresh;
            fresh.Drive('D');
            fresh.MakeDirectory("D:\\Apps\\Title");
            Record(row.expansion);
            if (entry)
                SetUninstallString("D:\\Apps\\Title\\Uninst.exe -y*D:\\Apps\\Title\\Setup.log");
            Info info("Title", row.zelvanGiven ? "Zelvan" : nullptr, row.mode);
            Updater updater(info.info);
            // Passing the expansion check is not enough: without an uninstall entry the same row
            // has to fail, though the uninstall key is still tried and counted.
            const bool expected = row.byUninstall && entry;
            EXPECT_EQ(expected, updater.ReadInstallDir());
            EXPECT_EQ(row.mainOnly, updater.MainOnly);
            if (expected) {
                EXPECT_STREQ("D:\\Apps\\Title", updater.InstallDir);
            }
            // The maker key is opened only when the value is named; the
            // uninstall key only when the expansion check lets the lookup on.
            const int makerOpens = row.zelvanGiven ? 1 : 0;
            const bool goesOn = row.byUninstall;
            EXPECT_EQ(makerOpens + (goesOn ? 1 : 0), standin::CallCount("RegOpenKeyExA"));
            EXPECT_EQ(0, standin::OpenKeys());
        }
    }
}

TEST_F(InstallLookupTest, InstallDirectoryFromTheUninstallString)
{
    struct Case {
        const char* what;
        std::string value;
        bool read;           // ReadInstallDir
        const char* installDir;
        bool located;        // LocateInstall
    };
    // The path has 14 + 242 = 256 characters. With "a*" in front the value has 258 and is read;
    // with "ab*" it has 259 and is refused.
    const std::string longPath = "D:\\Apps\\Title\\" + std::string(242, 'x');
    // The path starts after the first star and is cut at its last backslash, so
    // "a*D:\Apps\Title\Setup.log" gives "D:\Apps\Title". Without a backslash nothing remains: the
    // read still succeeds, with an empty directory, and it is LocateInstall that refuses it.
    const Case cases[] = {
        {"after the first star", "Uninst.exe -y*D:\\Apps\\Title\\Setup.log", true, "D:\\Apps\\Title", true},
        {"a second star belongs to the path", "a*D:\\Apps\\Ti*tle\\Setup.log", true, "D:\\Apps\\Ti*tle", false},
        {"no backslash after the star", "a*Setup.log", true, "", false},
        {"ending in a backslash", "a*D:\\Apps\\Title\\", true, "D:\\Apps\\Title", true},
        {"a directory that does not exist", "a*D:\\Apps\\Gone\\Setup.log", true, "D:\\Apps\\Gone", false},
        {"a file, not a directory", "a*D:\\Apps\\Title\\Setup.log\\x", true, "D:\\Apps\\Title\\Setup.log", false},
        {"Korean names", "a*D:\\게임\\타이틀\\Setup.log", true, "D:\\게임\\타이틀", true},
        {"no star", "D:\\Apps\\Title\\Setup.log", false, "", false},
        {"258 characters fit", "a*" + longPath, true, "D:\\Apps\\Title", true},
        {"259 characters fill the buffer", "ab*" + longPath, false, "", false},
        {"more than 259 characters", std::string(300, 'a') + "*D:\\Apps\\Title\\Setup.log", false, "", false},
    };
    ASSERT_EQ(258u, ("a*" + longPath).size());
    // Makes Setup.log a real file, so the row that ends up with it as its directory fails for
    // being a file and not for being absent.
    folder.Write("D:\\Apps\\Title\\Setup.log", "log");
    folder.MakeDirectory("D:\\게임\\타이틀");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUninstallString(c.value);
        Info info("Title", nullptr, 0);
        Updater updater(info.info);
        EXPECT_EQ(c.read, updater.ReadInstallDir());
        EXPECT_STREQ(c.installDir, updater.InstallDir);
        // A second Updater starts with empty results, so LocateInstall cannot profit from what
        // ReadInstallDir left in the first.
        Updater locating(info.info);
        EXPECT_EQ(c.located, locating.LocateInstall());
        EXPECT_EQ(0, locating.MainOnly);
    }
}

TEST_F(InstallLookupTest, TheTypeOfTheUninstallStringIsNotChecked)
{
    // Stored without a terminator and as another type: still read, and ended.
    standin::SetValue(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", REG_EXPAND_SZ,
                      "a*D:\\Apps\\Title\\Setup.log");
    Info info("Title", nullptr, 0);
    Updater updater(info.info);
    EXPECT_TRUE(updater.LocateInstall());
    EXPECT_STREQ("D:\\Apps\\Title", updater.InstallDir);
}

TEST_F(InstallLookupTest, WithoutARegistryNameNothingIsLookedUp)
{
    SetUninstallString("a*D:\\Apps\\Title\\Setup.log");
    // An empty name would leave just the parent key's path, so a usable value is placed there. A
    // lookup that failed to stop at the empty name would find it and succeed.
    standin::SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                       "UninstallString", "a*D:\\Apps\\Title\\Setup.log");
    // The cast gives both elements the same type; a bare nullptr beside "" would not let the
    // compiler deduce the list.
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(name ? "empty name" : "no name");
        Info info(name, "Zelvan", 0);
        Updater updater(info.info);
        EXPECT_FALSE(updater.LocateInstall());
        EXPECT_EQ(0, updater.MainOnly);
        EXPECT_EQ(0, standin::CallCount("RegOpenKeyExA"));
    }
}

TEST_F(InstallLookupTest, ANameTooLongForTheKeyPathFailsTheLookup)
{
    // 52 characters of the uninstall key path come before the name.
    const std::string fits(207, 'N'), tooLong(208, 'N');
    const std::string prefix = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    ASSERT_EQ(52u, prefix.size());
    standin::SetString(HKEY_LOCAL_MACHINE, prefix + fits, "UninstallString", "a*D:\\Apps\\Title\\Setup.log");
    // The long key really exists, so the second lookup cannot fail merely because there is nothing
    // to find.
    standin::SetString(HKEY_LOCAL_MACHINE, prefix + tooLong, "UninstallString", "a*D:\\Apps\\Title\\Setup.log");
    {
        Info info(fits.c_str(), nullptr, 0);
        Updater updater(info.info);
        EXPECT_TRUE(updater.LocateInstall());
    }
    {
        Info info(tooLong.c_str(), "Zelvan", 1);
        Updater updater(info.info);
        EXPECT_FALSE(updater.LocateInstall());
        EXPECT_EQ(0, updater.MainOnly);
        EXPECT_STREQ("", updater.InstallDir);
    }
    // The single open belongs to the name that fits. The long name fails before the maker key is
    // opened, even though Info names a value there.
    EXPECT_EQ(1, standin::CallCount("RegOpenKeyExA"));
}

TEST_F(InstallLookupTest, ARefusalStandsWhenTheMakerKeyCannotBeClosed)
{
    SetUninstallString("a*D:\\Apps\\Title\\Setup.log");
    standin::SetDword(HKEY_CURRENT_USER, kMakerKey, "Zelvan", 1);
    // The value 1 has already been read when the close fails. The refusal must stand, although in
    // mode 0 an unreadable value would let the lookup go on.
    standin::FailCall({"RegCloseKey", 1, false, "ZEMA", ERROR_GEN_FAILURE});
    Info info("Title", "Zelvan", 0);
    Updater updater(info.info);
    EXPECT_FALSE(updater.LocateInstall());
    EXPECT_EQ(1, updater.MainOnly);
    // The one open is that of the maker key: after a refusal the uninstall key is not touched.
    EXPECT_EQ(1, standin::CallCount("RegOpenKeyExA"));
}

TEST_F(InstallLookupTest, AnyFailureOfTheUninstallKeyFailsTheLookup)
{
    struct Case {
        const char* what;
        standin::Fault fault;
    };
    // The text in each fault picks its target: part of the key path for the open and the close,
    // the value name for the read.
    const Case cases[] = {
        {"open", {"RegOpenKeyExA", 1, false, "Uninstall", ERROR_ACCESS_DENIED}},
        {"read", {"RegQueryValueExA", 1, false, "UninstallString", ERROR_GEN_FAILURE}},
        {"close", {"RegCloseKey", 1, false, "Uninstall", ERROR_GEN_FAILURE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the fault of the row before, so that each row fails at its own call.
        standin::ClearFaults();
        SetUninstallString("a*D:\\Apps\\Title\\Setup.log");
        standin::FailCall(c.fault);
        Info info("Title", nullptr, 0);
        Updater updater(info.info);
        EXPECT_FALSE(updater.LocateInstall());
        EXPECT_EQ(0, updater.MainOnly);
        // This holds for the failed close too: the key must not be counted as open afterwards.
        EXPECT_EQ(0, standin::OpenKeys());
    }
}

TEST_F(InstallLookupTest, TheConstructorTakesTheTempDirectory)
{
    struct Case {
        const char* what;
        std::string tempPath;
        bool fails;
    };
    // 3 + 255 + 1 = 259 characters, the longest that fits TempDir with its terminator. One more
    // letter must make the constructor throw instead of storing a shortened path.
    const std::string longest = "C:\\" + std::string(255, 't') + "\\";
    ASSERT_EQ(259u, longest.size());
    const Case cases[] = {
        {"a temp path", "C:\\WINDOWS\\TEMP\\", false},
        {"259 characters fit", longest, false},
        {"260 characters do not", longest + "u", true},
        {"no temp path", "", true},
    };
    Info info("Title", nullptr, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        standin::SetTempPath(c.tempPath);
        try {
            Updater updater(info.info);
            // Reached only when the constructor did not throw, so a row that should fail is caught
            // here, just as the handler catches one that should not.
            EXPECT_FALSE(c.fails);
            EXPECT_EQ(c.tempPath, updater.TempDir);
            EXPECT_STREQ("", updater.InstallDir);
            EXPECT_EQ(0, updater.MainOnly);
            // Updater keeps the address of the UpdateInfo it is given, not a copy, so that object
            // has to outlive it.
            EXPECT_EQ(&info.info, updater.info);
        } catch (const Exception& e) {
            EXPECT_TRUE(c.fails);
            EXPECT_STREQ("템포러리 디렉토리를 찾을 수 없습니다.", e.message);
        }
    }
}

} // namespace
