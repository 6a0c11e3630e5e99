// A file read through the platform's LZ library: expanded when it is packed,
// unchanged when it is not. It is opened by its full path and handed to the
// library as an open file, so that packed files take paths as long as any
// other file (the library's own opening call holds 128 bytes of a name).
#pragma once

#include <type_traits>

#include "common/Platform.h"

class LzFile {
public:
    // Opens name for reading with the sharing given (FILE_SHARE_...) and
    // hands it to the LZ library. Raises File::ExceptOpen with the name when
    // the file cannot be opened or the library refuses it.
    LzFile(const char* name, DWORD share);
    // Closes the LZ handle, and with it the file.
    ~LzFile();
    LzFile(const LzFile&) = delete;
    LzFile& operator=(const LzFile&) = delete;

    // The LZ handle, for LZSeek and as LZCopy's source.
    INT Get() const { return handle; }
    // Closes early; the result is not looked at.
    void Close();

private:
    INT handle;
};

static_assert(!std::is_copy_constructible_v<LzFile>);
