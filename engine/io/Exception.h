// The errors of the engine. Every failure is raised by value as one of these
// classes and caught only at a handful of places (the update run, the install
// lookup, the file-time test and the confirmation dialogs).
//
// An error carries message, a pointer to its text: a fixed text for a plain
// Exception, the object's own formatted text for the families below. A copy
// points at its own copy of the text.
#pragma once

#include <cstddef>
#include <cstring>

class Exception {
public:
    explicit Exception(const char* fixedText = nullptr) : message(fixedText) {}
    const char* message;
};

// An error whose message is formatted into a buffer of its own.
template <std::size_t Size>
class TextError : public Exception {
public:
    TextError() : Exception(text) { text[0] = '\0'; }
    TextError(const TextError& other) : Exception(text) { std::memcpy(text, other.text, Size); }
    TextError& operator=(const TextError& other)
    {
        std::memcpy(text, other.text, Size);
        message = text;
        return *this;
    }
    char text[Size];

protected:
    // Formats the message with one or two names, shortened if ever too long.
    void Format(const char* format, const char* first, const char* second = nullptr);
};

// A copy or an expansion from source to destination failed.
class ExceptFileCopy : public TextError<780> {
public:
    ExceptFileCopy(const char* source, const char* destination);
};

// A path would not fit its 260-character buffer: it is never cut, never used.
class ExceptPathTooLong : public TextError<512> {
public:
    ExceptPathTooLong(const char* first, const char* second);
};

// The fixed texts of plain errors.
namespace Messages {
constexpr const char* InfoFileBad = "정보 파일이 이상합니다.";
constexpr const char* TooManyFiles = "파일이 너무 많습니다.";
constexpr const char* BadDiskNumber = "부정한 디스크 번호입니다.";
constexpr const char* TooManyDisks = "디스크 분할이 너무 많습니다.";
constexpr const char* BadFileSplit = "파일 분할의 지정이 부정합니다.";
constexpr const char* NoTempDirectory = "템포러리 디렉토리를 찾을 수 없습니다.";
constexpr const char* BadUninstallString = "UninstallString이 이상합니다.";
constexpr const char* UpdateStopped = "업데이트를 중지하겠습니다.";
// Not an Exception's text: shown when an allocation fails (std::bad_alloc).
constexpr const char* OutOfMemory = "메모리가 부족합니다.";
} // namespace Messages
