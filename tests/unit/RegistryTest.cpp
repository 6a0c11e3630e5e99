#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/Platform.h"
#include "engine/io/Registry.h"
#include "standin/control.h"
#include "standin/registry_control.h"

namespace {

const char* const kKey = "SOFTWARE\\ZEMA\\Title";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { standin::Reset(); }
    void TearDown() override { standin::Reset(); }

    static void FailClose()
    {
        standin::Fault fault;
        fault.function = "RegCloseKey";
        standin::FailCall(fault);
    }
    // The data goes in as raw bytes with a type chosen freely, so a string can lack its terminator
    // and a REG_BINARY can stand where a DWORD is expected.
    static void Put(DWORD type, const std::string& data) { standin::SetValue(HKEY_CURRENT_USER, kKey, "Value", type, data); }
};

TEST_F(RegistryTest, ReadDwordTakesAnyDataThatFitsInFourBytes)
{
    struct Case {
        const char* what;
        DWORD type;
        std::string data;
        bool fails;
        std::uint32_t expected;
    };
    // Bytes count from the lowest and missing ones read as zero: 34 12 gives 0x1234, and the
    // string "1" with its terminator is 31 00, that is 49. Five bytes are already too many.
    const Case cases[] = {
        {"REG_DWORD", REG_DWORD, std::string("\x78\x56\x34\x12", 4), false, 0x12345678u},
        {"REG_BINARY of 2 bytes", REG_BINARY, std::string("\x34\x12", 2), false, 0x1234u},
        {"REG_BINARY of 0 bytes", REG_BINARY, std::string(), false, 0u},
        {"one-character string", REG_SZ, std::string("1\0", 2), false, 49u},
        {"string of 5 bytes", REG_SZ, std::string("1234\0", 5), true, 0},
        {"REG_BINARY of 8 bytes", REG_BINARY, std::string(8, '\x01'), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put(c.type, c.data);
        Registry registry(HKEY_CURRENT_USER);
        registry.Open(kKey);
        if (c.fails) {
            try {
                registry.ReadDword("Value");
                ADD_FAILURE() << "read did not fail";
            } catch (const Registry::ExceptRead& e) {
                EXPECT_STREQ("레지스트리 ''Value'를 읽을 수 없습니다.", e.message);
            }
        } else {
            EXPECT_EQ(c.expected, registry.ReadDword("Value"));
        }
    }
    EXPECT_EQ(0, standin::OpenKeys());
}

TEST_F(RegistryTest, ReadStringKeepsOneByteForTheTerminator)
{
    // A buffer of 8 bytes followed by guard bytes that must stay untouched.
    struct Case {
        const char* what;
        std::string data;
        bool fails;
        const char* expected;
    };
    // Of 8 bytes one is reserved, so 7 bytes of data are the most accepted. "abcdefg" stored with
    // its terminator is 8 bytes and fails, though the same text stored without one is read.
    const Case cases[] = {
        {"7 bytes with terminator", std::string("abcdef\0", 7), false, "abcdef"},
        {"7 bytes without terminator", "abcdefg", false, "abcdefg"},
        {"empty data", std::string(), false, ""},
        {"exactly filling the buffer", std::string("abcdefg\0", 8), true, ""},
        {"larger than the buffer", std::string("abcdefghijk\0", 12), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put(REG_SZ, c.data);
        char memory[16];
        std::memset(memory, '#', sizeof memory);
        Registry registry(HKEY_CURRENT_USER);
        registry.Open(kKey);
        bool failed = false;
        try {
            registry.ReadString("Value", memory, 8);
        } catch (const Registry::ExceptRead& e) {
            failed = true;
            EXPECT_STREQ("레지스트리 ''Value'를 읽을 수 없습니다.", e.message);
        }
        EXPECT_EQ(c.fails, failed);
        // In the failing rows the buffer must hold an empty string, not the '#' fill or part of
        // the value.
        EXPECT_STREQ(c.expected, memory);
        EXPECT_EQ(std::string(8, '#'), std::string(memory + 8, 8));
    }
}

TEST_F(RegistryTest, NamesMatchWithoutRegardToCase)
{
    standin::SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\App", "UninstallString", "x*C:\\App\\a.log");
    Registry registry(HKEY_LOCAL_MACHINE);
    registry.Open("software\\VENDOR\\app");
    char text[32];
    registry.ReadString("uninstallstring", text, sizeof text);
    EXPECT_STREQ("x*C:\\App\\a.log", text);
}

TEST_F(RegistryTest, AFailedOpenRaisesWithTheSubkeyAndTheDestructorClosesNothing)
{
    standin::SetKey(HKEY_LOCAL_MACHINE, "SOFTWARE");
    {
        Registry registry(HKEY_LOCAL_MACHINE);
        try {
            registry.Open("SOFTWARE\\Nobody\\Nothing");
            FAIL() << "open did not fail";
        } catch (const Registry::ExceptOpen& e) {
            EXPECT_STREQ("레지스트리 ''SOFTWARE\\Nobody\\Nothing'를 열 수 없습니다.", e.message);
        }
    } // the destructor must neither close nor raise
    EXPECT_EQ(0, standin::CallCount("RegCloseKey"));
    EXPECT_EQ(0, standin::OpenKeys());
}

TEST_F(RegistryTest, AFailedReadLeavesTheKeyOpenUntilTheObjectEnds)
{
    standin::SetDword(HKEY_CURRENT_USER, kKey, "There", 7);
    {
        Registry registry(HKEY_CURRENT_USER);
        registry.Open(kKey);
        EXPECT_THROW(registry.ReadDword("Missing"), Registry::ExceptRead);
        EXPECT_EQ(1, standin::OpenKeys());
        EXPECT_EQ(7u, registry.ReadDword("There"));
    }
    EXPECT_EQ(1, standin::CallCount("RegCloseKey"));
    EXPECT_EQ(0, standin::OpenKeys());
}

TEST_F(RegistryTest, ACloseFailureAloneRaisesTheCloseError)
{
    standin::SetDword(HKEY_CURRENT_USER, kKey, "Value", 1);
    FailClose();
    try {
        // The close fails when registry leaves the try block, after a successful read; the
        // destructor raises it, so the handlers below see it. The derived types come first, as the
        // handler for Except would take them too.
        Registry registry(HKEY_CURRENT_USER);
        registry.Open(kKey);
        EXPECT_EQ(1u, registry.ReadDword("Value"));
    } catch (const Registry::ExceptOpen&) {
        FAIL() << "wrong error";
    } catch (const Registry::ExceptRead&) {
        FAIL() << "wrong error";
    } catch (const Registry::Except& e) {
        EXPECT_STREQ("레지스트리를 닫을 수 없습니다.", e.message);
        EXPECT_EQ(1, standin::CallCount("RegCloseKey"));
        return;
    }
    FAIL() << "the close failure was not raised";
}

TEST_F(RegistryTest, ACloseFailureGivesWayToTheErrorAlreadyLeaving)
{
    standin::SetKey(HKEY_CURRENT_USER, kKey);
    FailClose();
    try {
        Registry registry(HKEY_CURRENT_USER);
        registry.Open(kKey);
        // The read error unwinds registry, whose close fails as well. A second exception leaving
        // the destructor here would end the program through std::terminate, so the close error has
        // to be dropped.
        registry.ReadDword("Missing");
        FAIL() << "read did not fail";
    } catch (const Registry::ExceptRead& e) {
        EXPECT_STREQ("레지스트리 ''Missing'를 읽을 수 없습니다.", e.message);
    }
    EXPECT_EQ(1, standin::CallCount("RegCloseKey"));
    EXPECT_EQ(0, standin::OpenKeys());
}

TEST_F(RegistryTest, ARegistryMadeWhileAnErrorLeavesStillRaisesItsOwnCloseError)
{
    // Made and ended inside a destructor that runs during unwinding: its close
    // error is its own to raise, and is caught there.
    struct Cleanup {
        bool* raised;
        ~Cleanup()
        {
            try {
                // registry is made while "leaving" is already in flight, so a destructor asking
                // only whether some exception is active would keep silent here. It has to tell an
                // error that began before the object from one that ends it. The try block keeps
                // the close error inside ~Cleanup, which may not let it out during unwinding.
                Registry registry(HKEY_CURRENT_USER);
                registry.Open(kKey);
            } catch (const Registry::Except&) {
                *raised = true;
            }
        }
    };
    standin::SetKey(HKEY_CURRENT_USER, kKey);
    FailClose();
    bool raised = false;
    try {
        Cleanup cleanup{&raised};
        throw Exception("leaving");
    } catch (const Exception& e) {
        EXPECT_STREQ("leaving", e.message);
    }
    EXPECT_TRUE(raised);
}

} // namespace
