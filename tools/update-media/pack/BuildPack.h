// The packer that build and pack use: data packed by itself into the LZ
// format that the engine expands, with the byte that restores the packed
// name kept in its header.
#pragma once

#include <string>

std::string PackForMedium(const std::string& data, char saved);

// The header's byte for the character that a packed name put its final '_'
// in place of, so that an expander that restores names gives back the name
// the file was packed from: MAIN.EX_ from MAIN.EXE keeps 'E'. The character
// takes the case of the packed name's last letter, as the name on the
// medium has it (MAIN.EX_ from main.exe keeps 'E' too). 0 when the '_' was
// added and took no character's place (README_ from README; a part
// DATA.PA1_, which the engine expands as DATA.PA1), when the packed name
// does not end in '_', or when the character is not printable ASCII.
char SavedCharacter(const std::string& packedName, const std::string& packedFrom);
