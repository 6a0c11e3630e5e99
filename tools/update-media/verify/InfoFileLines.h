// The info file as the engine's File reads it, line by line into a buffer
// of 260 bytes: a line longer than 259 bytes comes as several pieces, each
// of which the parser takes for a line of its own. Tells which line of the
// file a parser's error comes from, which line each entry is on, and every
// line whose name the engine refuses (its first such line ends its parse;
// the walk goes on past it to find the others).
#pragma once

#include <string>
#include <vector>

class InfoFileLines {
public:
    struct Piece {
        std::string text; // as the parser sees it: up to a zero byte
        int line = 0;     // the line of the file it comes from
        bool cut = false; // the first piece of a line that went on past 259 bytes, more than its line end
    };

    // A file line whose medium name or install name the engine's rule
    // refuses (StaysInFolder), with the error the parser raises for it.
    struct RefusedName {
        int line = 0;
        std::string name;    // code page 949
        bool medium = false; // the name on the medium, else the install name
        bool parts = false;  // the medium name is plain, the names of its parts are not
        std::string message; // code page 949
        // What is wrong with the name, in English (UTF-8).
        std::string Why() const;
    };

    // Reads the file name in sourceDir, as the engine joins and opens it. A
    // file that cannot be read has no pieces: the parser says what is wrong
    // with it.
    InfoFileLines(const char* sourceDir, const char* name);

    const std::vector<Piece>& Pieces() const { return pieces; }
    // The line of the first piece that the parser refuses, 0 when none is.
    int FailingLine() const { return failingLine; }
    // The line of every entry, in the order of the entries.
    const std::vector<int>& EntryLines() const { return entryLines; }
    // Every refused name, in file order, up to the first other error.
    const std::vector<RefusedName>& RefusedNames() const { return refusedNames; }

private:
    void Walk();

    std::vector<Piece> pieces;
    int failingLine = 0;
    std::vector<int> entryLines;
    std::vector<RefusedName> refusedNames;
};
