#include "engine/io/Exception.h"

#include "common/Format.h"
#include "common/Paths.h"

template <std::size_t Size>
void TextError<Size>::Format(const char* format, const char* first, const char* second)
{
    if (second == nullptr)
        FormatText(text, Size, format, first);
    else
        FormatText(text, Size, format, first, second);
    message = text;
}

template class TextError<512>;
template class TextError<780>;

ExceptFileCopy::ExceptFileCopy(const char* source, const char* destination)
{
    Format("'%s' 파일을\n '%s' 파일에 복사할 수 없습니다.", source, destination);
}

ExceptPathTooLong::ExceptPathTooLong(const char* first, const char* second)
{
    // Shown shortened: the start of the path tells the user which one it is.
    // Joined as JoinPath joins: no second backslash after a directory that ends in one.
    const std::size_t firstLength = std::strlen(first);
    const bool separator = second != nullptr && (firstLength == 0 || first[firstLength - 1] != '\\');
    char shown[120];
    FormatText(shown, sizeof shown, "%s%s%s", first, separator ? "\\" : "", second ? second : "");
    const std::size_t length = std::strlen(shown);
    if (length >= sizeof shown - 1)
        FormatText(shown + Cp949Prefix(shown, sizeof shown - 4), 4, "...");
    Format("'%s' 경로가 너무 깁니다.", shown);
}

// Inside the engine, a path that does not fit raises the path error.
void PathTooLong(const char* first, const char* second)
{
    throw ExceptPathTooLong(first, second);
}
