// Path helpers shared by the launcher and the engine.
//
// Paths are 8-bit strings in the ANSI code page held in buffers of
// PathSize characters (259 and the terminating zero). Only the backslash
// separates; a forward slash is an ordinary character.
#pragma once

#include <cstddef>

constexpr std::size_t PathSize = 260;

// True when JoinPath(out, directory, name) fits PathSize.
bool JoinFits(const char* directory, const char* name);

// out = directory + "\" + name; no backslash is added when the directory
// already ends in one. An empty directory does not end in a backslash.
// A result that would not fit in PathSize is never cut: PathTooLong is
// called instead and out is left empty.
void JoinPath(char* out, const char* directory, const char* name);

// Splits path at its last backslash (which is dropped): the text before it
// goes to directory, the text after it to name. A path without a backslash
// gives an empty directory and the whole path as the name.
// A path longer than 259 characters calls PathTooLong.
void SplitPath(char* directory, char* name, const char* path);

// Copies text into a PathSize buffer; a text that does not fit calls PathTooLong.
void CopyPath(char* out, const char* text);

// Raised when a path would not fit its buffer. Each program defines it: the
// engine raises its path error, the launcher reports the failed step.
// first and second are the pieces that would have been joined (second may be
// null); they are shown, shortened, in the message.
[[noreturn]] void PathTooLong(const char* first, const char* second);
