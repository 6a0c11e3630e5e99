// Test controls of the stand-in's LZ calls.
#pragma once

#include "standin/base.h"

namespace standin {

// Number of packed files' LZ handles open (each also holds a file handle,
// counted by OpenHandles; a file that is not packed has only that).
int OpenLzHandles();

// What an injected fault of an LZ call returns. 0 (the default after Reset):
// LZERROR_BADINHANDLE for LZOpenFileA and LZSeek, LZERROR_READ for LZCopy,
// LZERROR_GLOBALLOC for LZInit (which leaves the file open, as every
// failure of LZInit does).
// LZClose returns nothing; its faults are only counted.
void SetLzFaultResult(INT result);

} // namespace standin
