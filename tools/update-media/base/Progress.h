// A progress line for long work: one line on the terminal, rewritten in
// place, and cleared when done. Nothing is shown when the error output is
// not a terminal, so logs and tests stay clean.
#pragma once

#include <string>
#include <utility>
#include <vector>

class Progress {
public:
    // shownAs: paths shown as other names (a build's work folder as the
    // OUTDIR the maker gave), so that the line says what the maker knows.
    explicit Progress(std::vector<std::pair<std::string, std::string>> shownAs = {});
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Show(const std::string& text);
    void Clear();

private:
    std::vector<std::pair<std::string, std::string>> shownAs;
    bool shown;
    bool enabled;
    std::size_t width;
};
