#include "tools/update-media/base/MediaError.h"

#include <cstring>
#include <vector>

#include "common/Format.h"

namespace {

constexpr const char* CutMark = " [...]";

// The longest part of text, at most limit bytes, that does not end inside
// a UTF-8 character.
std::size_t Utf8Prefix(const char* text, std::size_t limit)
{
    const std::size_t length = std::strlen(text);
    if (length <= limit)
        return length;
    std::size_t at = limit;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at; // text[at] continues a character: cut before that character
    return at;
}

} // namespace

MediaError::MediaError(const char* format, ...)
{
    // Formatted whole first (the tool's texts are UTF-8), then shortened,
    // when it must be, at a character of UTF-8 and marked as cut; every
    // message puts its reason first, before the lists that may run long.
    std::vector<char> whole(64 * 1024);
    std::va_list args;
    va_start(args, format);
    FormatTextV(whole.data(), whole.size(), format, args);
    va_end(args);
    const std::size_t room = sizeof text - 1;
    if (std::strlen(whole.data()) <= room) {
        std::strcpy(text, whole.data());
    } else {
        const std::size_t kept = Utf8Prefix(whole.data(), room - std::strlen(CutMark));
        std::memcpy(text, whole.data(), kept);
        std::strcpy(text + kept, CutMark);
    }
    message = text;
}

std::string Where(const std::string& file, int line)
{
    return line > 0 ? file + ":" + std::to_string(line) + ": " : file + ": ";
}
