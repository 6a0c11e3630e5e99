// Test controls of the stand-in's LZ calls.
#pragma once

#include "standin/base.h"

namespace standin {

// Number of LZ handles open, packed or not (each also holds a file handle,
// counted by OpenHandles).
int OpenLzHandles();

// What an injected fault of an LZ call returns. 0 (the default after Reset):
// LZERROR_BADINHANDLE for LZOpenFileA and LZSeek, LZERROR_READ for LZCopy.
// LZClose returns nothing; its faults are only counted.
void SetLzFaultResult(INT result);

} // namespace standin
