// Names on the medium for the files of a manifest that update-media diff
// writes, foreseeing build's (MediumNameRule): the last part of the install
// name when that is plain ASCII, else a made name F and seven hex digits
// with its extension; packed, the name's last character becomes '_'.
// Two files whose names would meet that way (README.TXT in two folders, or
// DATA.PAK and DATA.PAX, both DATA.PA_ when packed), or a name that the
// update itself uses (Corvell.fix, disk2.fix), would stop build: such a file
// gets a medium name of its own on its line, M001.EXT, M002.EXT, ..., with
// the extension of its default name. A made name never meets another: build
// moves it on past the names of the other lines, as the chooser does.
#pragma once

#include <string>

#include "tools/update-media/manifest/MediumNameRule.h"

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
    MediumNameRule names; // the names given out
    unsigned chosen = 0;
};
