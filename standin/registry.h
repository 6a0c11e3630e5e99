// Registry calls of the stand-in, over an in-memory registry with the two
// roots HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE (standin/registry_control.h
// fills it). Key and value names are compared without regard to letter case;
// values keep their type and their data bytes exactly as they were stored.
#pragma once

#include "standin/base.h"

typedef HKEY* PHKEY;
typedef DWORD REGSAM;

// The predefined roots, sign-extended as the platform defines them.
#define HKEY_CLASSES_ROOT ((HKEY)(LONG_PTR)(LONG)0x80000000)
#define HKEY_CURRENT_USER ((HKEY)(LONG_PTR)(LONG)0x80000001)
#define HKEY_LOCAL_MACHINE ((HKEY)(LONG_PTR)(LONG)0x80000002)
#define HKEY_USERS ((HKEY)(LONG_PTR)(LONG)0x80000003)

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define READ_CONTROL 0x00020000u
#define KEY_READ 0x00020019u

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_LINK 6u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u

#define ERROR_BAD_PATHNAME 161L
#define ERROR_KEY_DELETED 1018L

// Opens root\subKey (root may also be a key opened before). A null or empty
// subKey opens the key itself again. One trailing backslash is allowed; an
// empty name inside the path (a leading or doubled backslash) gives
// ERROR_BAD_PATHNAME. A key that does not exist gives ERROR_FILE_NOT_FOUND;
// a root other than the two above, or a closed handle, ERROR_INVALID_HANDLE.
// Only read access is granted: rights beyond KEY_READ give ERROR_ACCESS_DENIED.
LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);

// A null or empty name reads the key's default value. With data null, the
// size of the value is reported in *dataSize. When the data is larger than
// *dataSize: ERROR_MORE_DATA, *dataSize is set to the size needed and the
// buffer holds the first *dataSize bytes of the data (as the platform, which
// leaves its contents undefined). A missing value gives ERROR_FILE_NOT_FOUND.
LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                             LPDWORD dataSize);

// Closing a predefined root does nothing and succeeds; a handle that is not
// open gives ERROR_INVALID_HANDLE.
LONG WINAPI RegCloseKey(HKEY key);
