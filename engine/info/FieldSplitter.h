// Splits a line at a delimiter into at most three trimmed fields.
// A run of delimiters is one separator; delimiters at either end yield no
// empty field; blanks and tabs around each field are dropped.
#pragma once

#include "common/Paths.h"

class FieldSplitter {
public:
    FieldSplitter();
    // Returns the number of fields, 0 to 3. Fields 0 and 1 are emptied first.
    // line is at most 259 bytes (a ReadLine piece).
    int Split(const char* line, const char* delimiters);
    const char* Field(int i) const { return fields[i]; }
    // True when field 0 equals name without regard to letter case.
    bool KeyIs(const char* name) const;

private:
    char copy[PathSize];
    char fields[3][PathSize];
};
