#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/Platform.h"
#include "standin/control.h"
#include "standin/registry_control.h"
#include "tests/support/TestFolder.h"

namespace {

// Gives a value's raw bytes, or "<missing>" when there is no such value, so an empty value and an
// absent one can be told apart. A wrong type is recorded as a failure, but the bytes are still
// returned.
std::string Data(HKEY root, const std::string& path, const std::string& name, DWORD expectedType)
{
    DWORD type = 0;
    std::string data;
    if (!standin::GetValue(root, path, name, &type, &data))
        return "<missing>";
    EXPECT_EQ(expectedType, type) << name;
    return data;
}

TEST(StandinRegistry, LoadsAnExportedFile)
{
    TestFolder folder;
    // This key and the value after it are set before the load so that the two deleting lines in
    // the file have something to delete.
    standin::SetString(HKEY_CURRENT_USER, "SOFTWARE\\ZEMA\\Old", "Gone", "x");
    standin::SetString(HKEY_CURRENT_USER, "SOFTWARE\\ZEMA\\Title", "Stale", "x");
    // Korean text goes in as code page 949 bytes, as regedit writes it.
    const std::string file =
        "REGEDIT4\r\n"
        "\r\n"
        "; a comment\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Title]\r\n"
        "\"UninstallString\"=\"C:\\\\WINDOWS\\\\UNINST.EXE -f\\\"q\\\"*C:\\\\게임\\\\Setup.log\"\r\n"
        "@=\"default\"\r\n"
        "\"Count\"=dword:0000002A\r\n"
        "\"Blob\"=hex:01,02,ff,\\\r\n"
        "  04,05\r\n"
        "\"Expand\"=hex(2):25,00\r\n"
        "\"Empty\"=hex:\r\n"
        "\r\n"
        "[hkey_current_user\\Software\\zema\\TITLE]\n"
        "\"Zelvan\"=dword:00000001\n"
        "\"stale\"=-\n"
        "[-HKEY_CURRENT_USER\\SOFTWARE\\ZEMA\\Old]\n";
    folder.Write("C:\\sample.reg", file);
    standin::LoadRegFile(folder.Root() + "/c/sample.reg");

    const std::string uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Title";
    // The stored text includes its closing zero. The doubled backslashes and escaped quotes of the
    // file have become single characters.
    EXPECT_EQ(std::string("C:\\WINDOWS\\UNINST.EXE -f\"q\"*C:\\게임\\Setup.log") + '\0',
              Data(HKEY_LOCAL_MACHINE, uninstall, "UninstallString", REG_SZ));
    // The length is given because a string made from the pointer alone would stop before the zero:
    // seven letters and the zero make 8. The line starting with @ sets the value with the empty
    // name.
    EXPECT_EQ(std::string("default\0", 8), Data(HKEY_LOCAL_MACHINE, uninstall, "", REG_SZ));
    // A dword is stored with its low byte first, so 0000002A becomes 2a 00 00 00.
    EXPECT_EQ(std::string("\x2a\0\0\0", 4), Data(HKEY_LOCAL_MACHINE, uninstall, "Count", REG_DWORD));
    // The backslash at the line's end carries the list on to the next line: three bytes and two
    // more make five.
    EXPECT_EQ(std::string("\x01\x02\xff\x04\x05", 5), Data(HKEY_LOCAL_MACHINE, uninstall, "Blob", REG_BINARY));
    EXPECT_EQ(std::string("\x25\x00", 2), Data(HKEY_LOCAL_MACHINE, uninstall, "Expand", REG_EXPAND_SZ));
    // A hex list without bytes makes a value of no length; it does not leave the value out.
    EXPECT_EQ("", Data(HKEY_LOCAL_MACHINE, uninstall, "Empty", REG_BINARY));
    // This section of the file ends its lines with a bare line feed and spells the key in another
    // case, yet it must land in the same key.
    EXPECT_EQ(std::string("\x01\0\0\0", 4), Data(HKEY_CURRENT_USER, "SOFTWARE\\ZEMA\\Title", "ZELVAN", REG_DWORD));
    EXPECT_EQ("<missing>", Data(HKEY_CURRENT_USER, "SOFTWARE\\ZEMA\\Title", "Stale", REG_SZ));
    EXPECT_FALSE(standin::KeyExists(HKEY_CURRENT_USER, "SOFTWARE\\ZEMA\\Old"));
}

TEST(StandinRegistry, RejectsWhatIsNotARegistryFile)
{
    standin::Reset();
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"Windows Registry Editor Version 5.00\n", "line 1:"},
        {"REGEDIT4\n\"a\"=\"b\"\n", "line 2: a value outside a key"},
        {"REGEDIT4\n[HKEY_USERS\\x]\n", "line 2:"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"a\"=\"b\\n\"\n", "line 3: unknown escape"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"a\"=\"b\n", "line 3: a quoted text is not closed"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"a\"=dword:123456789\n", "line 3:"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"a\"=hex:01,zz\n", "line 3: bad hex byte"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\n\"a\"=hex:01,\\\n", "line 4: the hex bytes go on"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x\n", "line 2:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            standin::LoadRegText(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // Only a part of the message is looked for, so a row that gives just the line number
            // leaves the wording free.
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.error)) << e.what();
        }
    }
}

TEST(StandinRegistry, QueriesFollowThePlatformsSizeRules)
{
    standin::Reset();
    standin::SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\App", "Text", "abcdef");
    // Two names that differ only in a trail byte that looks like a letter.
    standin::SetDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\App", "\x81\x61", 1);
    // Folding case byte by byte would turn 61 into 41 and make this the same name, overwriting the
    // 1 set above with 2. Reading 1 back further down shows that the pair is kept as one
    // character.
    standin::SetDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\App", "\x81\x41", 2);

    HKEY key = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nothing", 0, KEY_READ, &key));
    EXPECT_EQ(ERROR_BAD_PATHNAME, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\App", 0, KEY_READ, &key));
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\app", 0, KEY_READ, &key));
    // The two failed opens above are not counted.
    EXPECT_EQ(1, standin::OpenKeys());

    DWORD type = 0, size = 0;
    // With no buffer the call reports the size alone: six letters and the closing zero make 7.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "TEXT", nullptr, &type, nullptr, &size));
    EXPECT_EQ(7u, size);
    EXPECT_EQ(REG_SZ, type);
    char buffer[8] = "-------";
    // The size goes in as the room available and comes out as the room needed. With 6 the call
    // fails, reports 7 and leaves the buffer untouched; with 7 it succeeds.
    size = 6;
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExA(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size));
    EXPECT_EQ(7u, size);
    EXPECT_EQ('-', buffer[6]);
    size = 7;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size));
    EXPECT_STREQ("abcdef", buffer);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExA(key, "Missing", nullptr, nullptr, nullptr, &size));

    DWORD number = 0;
    // The size must be set again before each query, since the calls above may have changed it.
    size = 4;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "\x81\x61", nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size));
    EXPECT_EQ(1u, number);

    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(key));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueExA(key, "Text", nullptr, nullptr, nullptr, &size));
    // Closing a predefined root succeeds and does not disturb the count of opened keys.
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_LOCAL_MACHINE));
    EXPECT_EQ(0, standin::OpenKeys());
}

} // namespace
