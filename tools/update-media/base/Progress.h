// A progress line for long work: one line on the terminal, rewritten in
// place, and cleared when done. Nothing is shown when the error output is
// not a terminal, so logs and tests stay clean.
#pragma once

#include <string>

class Progress {
public:
    Progress();
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Show(const std::string& text);
    void Clear();

private:
    bool shown;
    bool enabled;
    std::size_t width;
};
