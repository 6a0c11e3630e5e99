// Texts in the JSON that the commands print (check --json, disks --json).
#pragma once

#include <string>

class JsonString {
public:
    // A UTF-8 text as a JSON string, in double quotes.
    static std::string Quoted(const std::string& utf8);
};
