// Text conversion between code page 949 (the system's texts and names) and
// UTF-8 (what the tool prints and what a Linux shell hands it).
#pragma once

#include <string>

// Bytes that are not valid code page 949 come out as U+FFFD, one per byte.
std::string Cp949ToUtf8(const std::string& text);
// False when text is not valid UTF-8 or holds a character that code page 949
// lacks. On Windows the arguments already arrive in the ANSI code page, so
// text is taken unchanged there.
bool Utf8ToCp949(const std::string& text, std::string& out);
