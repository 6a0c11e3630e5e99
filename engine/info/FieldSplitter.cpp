/*
 * Cuts a private copy of a line into at most three trimmed fields, which the caller reads through
 * Field and KeyIs after checking the returned count. Each Split overwrites the fields of the one
 * before.
 */
#include "engine/info/FieldSplitter.h"

#include <cstring>

#include "common/Platform.h"
#include "engine/info/TextHelpers.h"

FieldSplitter::FieldSplitter()
{
    copy[0] = '\0';
    for (auto& field : fields)
        field[0] = '\0';
}

int FieldSplitter::Split(const char* line, const char* delimiters)
{
    // A line is at most 259 bytes; a longer one is taken up to there.
    std::size_t length = 0;
    while (length < PathSize - 1 && line[length] != '\0')
        ++length;
    std::memcpy(copy, line, length);
    copy[length] = '\0';
    for (auto& field : fields)
        field[0] = '\0';

    // strchr also finds the terminating zero, so without the first test the skipping loop would
    // run past the end of copy.
    const auto isDelimiter = [delimiters](char c) { return c != '\0' && std::strchr(delimiters, c) != nullptr; };
    int count = 0;
    std::size_t at = 0;
    // Text after the third field is ignored. A field of blanks still counts, though trimming
    // empties it: "A= =B" split at "=" returns 3.
    while (count < 3) {
        while (isDelimiter(copy[at]))
            ++at;
        if (copy[at] == '\0')
            break;
        const std::size_t start = at;
        while (copy[at] != '\0' && !isDelimiter(copy[at]))
            ++at;
        std::memcpy(fields[count], copy + start, at - start);
        fields[count][at - start] = '\0';
        TrimBlanks(fields[count]);
        ++count;
    }
    return count;
}

bool FieldSplitter::KeyIs(const char* name) const { return lstrcmpiA(fields[0], name) == 0; }
