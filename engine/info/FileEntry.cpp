#include "engine/info/FileEntry.h"

#include <cstring>
#include <initializer_list>

#include "common/Format.h"
#include "engine/info/FieldSplitter.h"
#include "engine/info/NameRule.h"

namespace {

constexpr std::int32_t MaxDiskNumber = 2147483647;

// The name of part i: on the medium "%s%d_" from the stem of a packed name
// (its final '_' dropped) or "%s%d"; in the temp directory "%s%d" from the
// stem, or from the whole name when it is not packed.
bool FormatPartName(char* out, std::size_t size, const char* sourceName, int i, bool onMedium)
{
    const std::size_t length = std::strlen(sourceName);
    const bool packed = length > 0 && sourceName[length - 1] == '_';
    const int stemLength = static_cast<int>(packed ? length - 1 : length);
    const char* format = packed && onMedium ? "%.*s%d_" : "%.*s%d";
    return FormatText(out, size, format, stemLength, sourceName, i);
}

void PartName(char* out, const char* sourceName, int i, bool onMedium, const char* directory)
{
    if (!FormatPartName(out, PathSize, sourceName, i, onMedium))
        PathTooLong(directory, sourceName);
}

// The first of the names of parts 1 to partCount, on the medium and in the
// temp directory, that breaks the rule of names, in name; false when none
// does. name holds PathSize + 8 bytes: a name, up to two digits and a '_'.
bool FirstPartNameOutOfFolder(char* name, const char* sourceName, int partCount)
{
    for (int i = 1; i <= partCount; ++i)
        for (const bool onMedium : {true, false})
            if (FormatPartName(name, PathSize + 8, sourceName, i, onMedium) && !StaysInFolder(name))
                return true;
    return false;
}

} // namespace

FileEntry::ExceptName::ExceptName(const char* name) { Format("'%s' 파일 이름이 부정합니다.", name); }

FileEntry::FileEntry(const char* diskAndSource, const char* destination) : diskCount(0), disks{}
{
    sourceName[0] = '\0';
    destName[0] = '\0';
    FieldSplitter splitter;
    if (splitter.Split(diskAndSource, ":") != 2)
        throw Exception(Messages::BadDiskNumber);
    ParseDisks(splitter.Field(0));
    CopyPath(sourceName, splitter.Field(1));
    if (!StaysInFolder(sourceName))
        throw ExceptName(sourceName);
    // An empty destination means the source's name (a split file's join fails later).
    if (destination != nullptr) {
        CopyPath(destName, destination);
        if (destName[0] != '\0' && !StaysInFolder(destName))
            throw ExceptName(destName);
    } else if (diskCount > 1)
        throw Exception(Messages::BadFileSplit);
    char part[PathSize + 8];
    if (diskCount > 1 && FirstPartNameOutOfFolder(part, sourceName, diskCount))
        throw ExceptName(part);
}

bool FileEntry::PartNamesStayInFolder(const char* sourceName, int partCount)
{
    char part[PathSize + 8];
    return !FirstPartNameOutOfFolder(part, sourceName, partCount);
}

void FileEntry::ParseDisks(const char* text)
{
    diskCount = 0;
    const char* at = text;
    for (;;) {
        std::int32_t value = 0;
        while (*at >= '0' && *at <= '9') {
            const int digit = *at - '0';
            // Tested before multiplying, since signed overflow is undefined. At value 214748364
            // the digit 7 passes, while 8 lowers the bound to 214748363 and raises.
            if (value > (MaxDiskNumber - digit) / 10)
                throw Exception(Messages::BadDiskNumber);
            value = value * 10 + digit;
            ++at;
        }
        disks[diskCount] = value;
        ++diskCount;
        // disks has one slot more than MaxDisks: a twentieth number still lands inside the array
        // before the error is raised.
        if (diskCount == MaxDisks + 1)
            throw Exception(Messages::TooManyDisks);
        if (*at != '+')
            break;
        ++at;
    }
}

void FileEntry::GetFilePaths(char* sourcePath, char* destinationPath, const char* sourceDir,
                             const char* installDir) const
{
    JoinPath(sourcePath, sourceDir, sourceName);
    // Without a destination the file keeps its source name. GetJoinedPath has no such fallback,
    // which is why the constructor insists on a destination for a split file.
    JoinPath(destinationPath, installDir, destName[0] != '\0' ? destName : sourceName);
}

void FileEntry::GetPartPaths(int i, char* partPath, char* tempPartPath, const char* sourceDir,
                             const char* tempDir) const
{
    char name[PathSize];
    PartName(name, sourceName, i, true, sourceDir);
    JoinPath(partPath, sourceDir, name);
    GetTempPartPath(i, tempPartPath, tempDir);
}

void FileEntry::GetTempPartPath(int i, char* tempPartPath, const char* tempDir) const
{
    char name[PathSize];
    PartName(name, sourceName, i, false, tempDir);
    JoinPath(tempPartPath, tempDir, name);
}

void FileEntry::GetJoinedPath(char* destinationPath, const char* installDir) const
{
    JoinPath(destinationPath, installDir, destName);
}
