// One file line of the info file: the disks that hold the file or its parts,
// its name on the medium and its name in the install directory, with the
// path rules for its files.
#pragma once

#include <cstdint>

#include "common/Paths.h"
#include "engine/io/Exception.h"

class FileEntry {
public:
    static constexpr int MaxDisks = 19;

    // A name on the medium or in the install directory that would leave its
    // folder or is no plain file name there (StaysInFolder).
    class ExceptName : public TextError<512> { public: explicit ExceptName(const char* name); };

    // diskAndSource is the disk-and-source text ("1+2:DATA.PA_"), destination the text
    // after ">" or null when the line has none. Raises the file-line errors, and
    // ExceptName for the source name or a destination that is not empty.
    FileEntry(const char* diskAndSource, const char* destination);

    // Whether the names of parts 1 to partCount of a split file of that
    // source name, on the medium and in the temp directory, are held to the
    // rule of names (the number a part adds can make a device: "COM" gives
    // COM1). The parser refuses a split line whose parts are not.
    static bool PartNamesStayInFolder(const char* sourceName, int partCount);

    void ParseDisks(const char* text);

    // All outputs are PathSize buffers; a path that would not fit raises
    // ExceptPathTooLong. i counts parts from 1.
    void GetFilePaths(char* sourcePath, char* destinationPath, const char* sourceDir, const char* installDir) const;
    void GetPartPaths(int i, char* partPath, char* tempPartPath, const char* sourceDir, const char* tempDir) const;
    void GetTempPartPath(int i, char* tempPartPath, const char* tempDir) const;
    void GetJoinedPath(char* destinationPath, const char* installDir) const;

    std::int32_t diskCount;
    std::int32_t disks[20];
    char sourceName[PathSize];
    char destName[PathSize];
};
