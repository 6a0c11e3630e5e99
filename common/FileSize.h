// A file's size by name, asked the way both families answer it: the 95
// family has no GetFileAttributesExA, so the file is opened for reading and
// asked with GetFileSize, its high word included (files over 4 GB count).
// Both programs use it to tell a whole copy from one cut short.
#pragma once

#include <cstdint>

#include "common/Platform.h"

// True with the size in *size and, when lastWrite is not null, the
// last-write time in *lastWrite. False when the file cannot be opened or
// asked; the platform's last error then tells why. The file is shared for
// reading and writing while it is asked, and closed again.
bool MeasureFile(const char* path, std::uint64_t* size, FILETIME* lastWrite);
