// What to tell the maker when a line's FILE names no regular file, said so
// that it can be mended: a folder written without its trailing '/', a path
// written with '\' on a computer whose folders '/' separates, a line whose
// '>' before the install name was left out.
#pragma once

#include <string>

// hostPath: FILE as the tool looks for it (the manifest's folder prefixed);
// writtenPath: FILE as the line writes it; word: the line's first word
// (yes, no, auto or read), for the line shown as it was meant. The text
// starts with hostPath.
std::string MissingFile(const std::string& hostPath, const std::string& writtenPath, const std::string& word);
