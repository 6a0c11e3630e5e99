#include "engine/io/LzFile.h"

#include "engine/io/File.h"

LzFile::LzFile(const char* name, DWORD share) : handle(-1)
{
    const HANDLE file = CreateFileA(name, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw File::ExceptOpen(name);
    // The library takes the file as an HFILE, the handle's value, and reads
    // it through that. Packed or not, the LZ handle it gives closes the file
    // with it; when it refuses the file, the file is still ours to close.
    const INT opened = LZInit(static_cast<HFILE>(reinterpret_cast<INT_PTR>(file)));
    if (opened < 0) {
        CloseHandle(file);
        throw File::ExceptOpen(name);
    }
    handle = opened;
}

LzFile::~LzFile() { Close(); }

void LzFile::Close()
{
    if (handle >= 0)
        LZClose(handle);
    handle = -1;
}
