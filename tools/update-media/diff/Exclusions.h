// What update-media diff leaves out of both releases (--exclude PATTERN,
// repeatable). A PATTERN is matched against each file's and folder's name,
// at any depth: '*' stands for any run of characters, '?' for one, and the
// letters A to Z match in either case, as in the manifest's folder lines
// ("*.swp", ".git", "Thumbs.db"). A PATTERN that ends in '/' matches
// folders only ("build/"); one that holds '/' elsewhere is matched against
// the whole path below the release's folder, '/' between folders, where
// '*' spans folders too ("docs/drafts", "/cache"; a leading '/' only says
// so). A folder left out is left out with everything in it.
#pragma once

#include <string>
#include <vector>

class Exclusions {
public:
    Exclusions() = default;
    explicit Exclusions(const std::vector<std::string>& patterns);

    // What keeps text from being a PATTERN; empty when nothing does.
    static std::string PatternProblem(const std::string& text);

    // path: below the release's folder, '/' between folders; its last part
    // is the entry's name.
    bool Excludes(const std::string& path, bool folder) const;

private:
    struct Pattern {
        std::string text;
        bool folders = false; // ends in '/'
        bool whole = false;   // matched against the path
    };
    std::vector<Pattern> patterns;
};
