// Small text helpers of the info-file parser.
#pragma once

// Removes leading and trailing blanks and tabs in place (text of at most 259).
void TrimBlanks(char* text);
// Removes trailing CR and LF bytes in place.
void StripLineEnd(char* text);
// A heap copy owned by the caller (release with delete[]), or null for null.
char* DupString(const char* text);
