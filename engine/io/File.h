// A file opened by name through a platform handle, read through an 8192-byte
// buffer, a byte or a line at a time; in every mode its times can be read
// and set. The File refers to the caller's name string, which must outlive it.
#pragma once

#include <type_traits>

#include "common/Platform.h"
#include "engine/io/Exception.h"

class File {
public:
    enum Mode { ModeRead = 0, ModeWrite = 1, ModeCreate = 2 };

    // The family caught by the file-time test and the confirmation dialogs.
    class Except : public TextError<512> {};
    class ExceptOpen : public Except { public: explicit ExceptOpen(const char* name); };
    class ExceptCreate : public Except { public: explicit ExceptCreate(const char* name); };
    class ExceptClose : public Except { public: explicit ExceptClose(const char* name); };
    class ExceptWrite : public Except { public: explicit ExceptWrite(const char* name); };
    class ExceptRead : public Except { public: explicit ExceptRead(const char* name); };
    class ExceptGetTime : public Except { public: explicit ExceptGetTime(const char* name); };
    class ExceptSetTime : public Except { public: explicit ExceptSetTime(const char* name); };

    // Opens name in mode; raises ExceptCreate (ModeCreate) or ExceptOpen.
    File(const char* name, int mode);
    // Writes out what the write modes buffered and closes. Raises ExceptWrite
    // or ExceptClose, unless another error is already leaving the scope: then
    // the second error is dropped.
    virtual ~File() noexcept(false);
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // 1 with the next byte in out; 0 at the end of the data. A failed read
    // raises ExceptRead (it must not look like the end of the file).
    int GetByte(unsigned char* out);
    // One line, its line feed included, into destination of size bytes (at
    // least 1), ended with a zero. Returns the bytes stored; 0 at the end.
    int ReadLine(char* destination, int size);
    // Each pointer may be null. Raise ExceptGetTime / ExceptSetTime.
    void GetTime(FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
    void SetTime(const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite);

    const char* name;
    int mode;

private:
    int Fill();
    void Flush();

    HANDLE handle;
    unsigned char* buffer;
    DWORD position;
    DWORD end;
    DWORD capacity;
    int errorsInFlight; // errors already travelling when the File was made
};

static_assert(!std::is_copy_constructible_v<File>);
