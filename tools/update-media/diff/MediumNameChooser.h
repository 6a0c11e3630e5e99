// Names on the medium for the files of a manifest that update-media diff
// writes. When a line names none, build gives a file the last part of its
// install name when that is plain ASCII, else F001, F002, ... by the line's
// place, with its extension; packed, the name's last character becomes '_'.
// Two files whose names would meet that way (README.TXT in two folders, or
// DATA.PAK and DATA.PAX, both DATA.PA_ when packed), or a name that the
// update itself uses (Corvell.fix, disk2.fix), would stop build: such a file
// gets a medium name of its own on its line, M001.EXT, M002.EXT, ..., with
// the extension of its default name.
#pragma once

#include <set>
#include <string>

class MediumNameChooser {
public:
    struct Choice {
        std::string name; // the file's name on the medium before packing
        bool own = false; // to be written on its line: build's own name would not serve
    };
    // The name of the next line's file, installed as installName (code page
    // 949, backslashes between folders).
    Choice Next(const std::string& installName);

private:
    bool Free(const std::string& name) const;
    void Take(const std::string& name);

    std::set<std::string> taken; // in capitals, as they lie on the medium plain and packed
    std::size_t lines = 0;
    unsigned chosen = 0;
};
