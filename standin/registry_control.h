// Test controls of the stand-in's registry: fill it in code or from a .reg
// file, look at it, and count the keys the program left open.
//
// Faults (standin::FailCall) apply to "RegOpenKeyExA" (path: the root's name
// and the subkey, "HKEY_LOCAL_MACHINE\SOFTWARE\..."), "RegQueryValueExA"
// (path: the key's path, a backslash and the value name) and "RegCloseKey"
// (path: the key's path). The call then returns the fault's error code. A
// failed close still releases the handle, so OpenKeys tells a leak from a
// failure.
#pragma once

#include <string>

#include "standin/base.h"
#include "standin/registry.h"

namespace standin {

// Paths are relative to root (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE),
// components separated by one backslash; missing keys on the way are made.
// An empty value name is the key's default value.
void SetKey(HKEY root, const std::string& path);
void SetValue(HKEY root, const std::string& path, const std::string& name, DWORD type, const std::string& data);
// A REG_SZ value: the text's bytes and a terminating zero.
void SetString(HKEY root, const std::string& path, const std::string& name, const std::string& text);
// A REG_DWORD value: 4 bytes, little-endian.
void SetDword(HKEY root, const std::string& path, const std::string& name, DWORD value);
// Removes a key with everything below it; a missing key is ignored.
void DeleteKey(HKEY root, const std::string& path);
void DeleteValue(HKEY root, const std::string& path, const std::string& name);

bool KeyExists(HKEY root, const std::string& path);
// The value's type and data; false when the key or the value is missing.
bool GetValue(HKEY root, const std::string& path, const std::string& name, DWORD* type, std::string* data);

// Applies a registry file in the format that regedit exports ("REGEDIT4"):
// [key] lines (and [-key] to remove one), "name"=value and @=value lines with
// a value of "text" (escapes \\ and \"), dword:xxxxxxxx, hex:bb,bb,... or
// hex(t):bb,... (continued over lines ending in a backslash), or - to remove
// the value. Lines starting with ';' are comments. The bytes are taken as
// they are (code page 949 text). Keys must lie under HKEY_CURRENT_USER or
// HKEY_LOCAL_MACHINE. Throws std::runtime_error naming the line when the text
// is not such a file; what came before the bad line stays applied.
void LoadRegText(const std::string& text);
// The same from a host file.
void LoadRegFile(const std::string& hostPath);

// Key handles opened and not yet closed since the last Reset.
int OpenKeys();

} // namespace standin
