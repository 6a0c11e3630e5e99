// The safe replacement of an installed file: new contents are written into a
// temporary file in the destination's own directory (so the rename stays on
// one volume) and put in place only when complete.
//
// Like the platform calls it wraps, its steps answer with true or false; the
// caller raises its own error, naming the installed file, never the temporary.
#pragma once

#include <type_traits>

#include "common/Paths.h"
#include "common/Platform.h"

class TempBeside {
public:
    // Remembers the destination; reserves nothing yet.
    explicit TempBeside(const char* destination);
    // Deletes the temporary file unless it was put in place.
    ~TempBeside();
    TempBeside(const TempBeside&) = delete;
    TempBeside& operator=(const TempBeside&) = delete;

    // Reserves a unique name in the destination's directory, created empty:
    // GetTempFileNameA's, or in a folder too long for that call (more than
    // MAX_PATH - 14 bytes) a shorter one of our own that fits the path
    // limit beside the destination. False when none can be had.
    bool Reserve();
    // The temporary file's path; empty before Reserve.
    const char* Path() const { return path; }
    // True when the destination is an existing folder: no file is put there.
    bool DestinationIsFolder() const;
    // Clears the destination's attributes and renames the temporary file onto
    // it: on NT with MoveFileExA (replace existing); on the 95 family by
    // moving the old file aside, moving the new one in, deleting the old one
    // (left to the next restart when it resists), and moving it back if the
    // move-in fails. A destination that is a folder is refused. On failure
    // the destination is as it was, attributes included, and false is
    // returned.
    bool PutInPlace();
    // After PutInPlace: gives the installed file all three times again. A
    // file renamed onto a name just freed can take over the old file's
    // creation time (NT's file-name tunnelling); this mends it. Its result
    // is not looked at: the file is complete and in place, its times
    // already stamped on the temporary file.
    void Restamp(const FILETIME& time);

private:
    const char* destination;
    char path[PathSize];
    bool placed;
};

static_assert(!std::is_copy_constructible_v<TempBeside>);
