/*
 * Joins, splits and copies backslash paths held in PathSize buffers. JoinPath, SplitPath and
 * CopyPath measure before they write; when the text would not fit they empty their outputs and
 * call PathTooLong, which does not return, so a cut path never reaches a caller. JoinPath takes
 * its measure from JoinFits, so both must count the separator alike.
 */
#include "common/Paths.h"

#include <cstring>

namespace {

bool EndsInSeparator(const char* directory, std::size_t length)
{
    return length > 0 && directory[length - 1] == '\\';
}

} // namespace

bool JoinFits(const char* directory, const char* name)
{
    const std::size_t dirLength = std::strlen(directory);
    // The sum must stay below PathSize to leave room for the zero: "C:\A" and "B.TXT" need 4 + 1 +
    // 5 = 10, and 259 is the largest sum that passes.
    return dirLength + (EndsInSeparator(directory, dirLength) ? 0 : 1) + std::strlen(name) < PathSize;
}

void JoinPath(char* out, const char* directory, const char* name)
{
    if (!JoinFits(directory, name)) {
        out[0] = '\0';
        PathTooLong(directory, name);
    }
    const std::size_t dirLength = std::strlen(directory);
    const bool hasSeparator = EndsInSeparator(directory, dirLength);
    // out may be the same buffer as directory.
    std::memmove(out, directory, dirLength);
    std::size_t at = dirLength;
    if (!hasSeparator)
        out[at++] = '\\';
    // name must not lie inside out, because it is read only after the directory has been written
    // there.
    std::strcpy(out + at, name);
}

void SplitPath(char* directory, char* name, const char* path)
{
    const std::size_t length = std::strlen(path);
    if (length >= PathSize) {
        directory[0] = '\0';
        name[0] = '\0';
        PathTooLong(path, nullptr);
    }
    const char* last = std::strrchr(path, '\\');
    if (last == nullptr) {
        std::memmove(name, path, length + 1);
        directory[0] = '\0';
        return;
    }
    const std::size_t dirLength = static_cast<std::size_t>(last - path);
    // Working from a copy lets directory or name be the same buffer as path. For "C:\A\B"
    // dirLength is 4, giving "C:\A" and "B".
    char copy[PathSize];
    std::memcpy(copy, path, length + 1);
    std::strcpy(name, copy + dirLength + 1);
    std::memcpy(directory, copy, dirLength);
    directory[dirLength] = '\0';
}

void CopyPath(char* out, const char* text)
{
    const std::size_t length = std::strlen(text);
    if (length >= PathSize) {
        out[0] = '\0';
        PathTooLong(text, nullptr);
    }
    std::memmove(out, text, length + 1);
}
