/*
 * Reads values from one registry key that Open obtains and the destructor closes, so Open must
 * succeed before either read. Failures leave as exceptions carrying the subkey or value name.
 */
#include "engine/io/Registry.h"

#include <exception>

#include "common/Format.h"

Registry::Except::Except()
{
    FormatText(text, sizeof text, "레지스트리를 닫을 수 없습니다.");
}

Registry::ExceptOpen::ExceptOpen(const char* subkey)
{
    Format("레지스트리 ''%s'를 열 수 없습니다.", subkey);
}

Registry::ExceptRead::ExceptRead(const char* valueName)
{
    Format("레지스트리 ''%s'를 읽을 수 없습니다.", valueName);
}

// The count taken here is the destructor's baseline: an object made while one error is unwinding
// starts at 1, and its close error is dropped only at 2 or more.
Registry::Registry(HKEY root) : root(root), key(nullptr), errorsInFlight(std::uncaught_exceptions()) {}

Registry::~Registry() noexcept(false)
{
    if (key == nullptr)
        return;
    const LONG result = RegCloseKey(key);
    key = nullptr;
    // A close error never replaces one that is already leaving the scope.
    if (result != ERROR_SUCCESS && std::uncaught_exceptions() <= errorsInFlight)
        throw Except();
}

void Registry::Open(const char* subkey)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, subkey, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        throw ExceptOpen(subkey);
    key = opened;
}

std::uint32_t Registry::ReadDword(const char* valueName)
{
    // Shorter data leaves the upper bytes zero: stored bytes 34 12 give 0x1234. Longer data fails
    // the query.
    BYTE bytes[4] = {0, 0, 0, 0};
    DWORD size = sizeof bytes;
    if (RegQueryValueExA(key, valueName, nullptr, nullptr, bytes, &size) != ERROR_SUCCESS)
        throw ExceptRead(valueName);
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void Registry::ReadString(const char* valueName, char* buffer, std::uint32_t size)
{
    // With size 0, the subtraction below would wrap to 4294967295.
    if (size == 0)
        throw ExceptRead(valueName);
    // One byte is kept back for the terminator that stored data may lack.
    DWORD offered = size - 1;
    const LONG result = RegQueryValueExA(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &offered);
    if (result != ERROR_SUCCESS || offered > size - 1) {
        buffer[0] = '\0';
        throw ExceptRead(valueName);
    }
    // With size 16, 15 data bytes put this zero at index 15.
    buffer[offered] = '\0';
}
