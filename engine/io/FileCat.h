// Joins the parts of a split file, in the order given, into its output.
//
// The parts are written into a temporary file beside the output; Finish puts
// it in place only when every part is appended, so a failed join leaves the
// installed file exactly as it was. Each part is deleted once appended.
#pragma once

#include <type_traits>

#include "common/Platform.h"
#include "engine/io/Exception.h"
#include "engine/io/TempBeside.h"

class FileCat {
public:
    class Except : public TextError<512> {};
    class ExceptCreate : public Except { public: explicit ExceptCreate(const char* name); };
    class ExceptOpen : public Except { public: explicit ExceptOpen(const char* name); };
    class ExceptGetTime : public Except { public: explicit ExceptGetTime(const char* name); };
    class ExceptRead : public Except { public: explicit ExceptRead(const char* name); };
    class ExceptWrite : public Except { public: explicit ExceptWrite(const char* name); };

    // Creates the (temporary) output. An output name that ends in a backslash
    // or names a directory, or a temporary file that cannot be made, raises
    // ExceptCreate with the output's name.
    explicit FileCat(const char* outputName);
    // Without Finish: closes and deletes the temporary output; raises nothing.
    virtual ~FileCat();
    FileCat(const FileCat&) = delete;
    FileCat& operator=(const FileCat&) = delete;

    // Appends the whole part, then deletes it. Raises ExceptOpen (part),
    // ExceptGetTime (output), ExceptRead (part), ExceptWrite (output).
    void Append(const char* partName);
    // Stamps all three times of the output with the first part's last-write
    // time, closes it and puts it in place of outputName. A failure of any
    // of these raises ExceptWrite with the output's name, and the installed
    // file stays as it was. Once in place, the times are stamped again (for
    // the creation time a rename may bring back); that raises nothing.
    void Finish();

    int timeCaptured;
    FILETIME time;

private:
    HANDLE handle;
    unsigned char* buffer;
    const char* outputName;
    TempBeside temp;
};

static_assert(!std::is_copy_constructible_v<FileCat>);
