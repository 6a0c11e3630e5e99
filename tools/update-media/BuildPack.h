// The packer that build uses: data packed by itself into the LZ format that
// the engine expands, the byte that the packed name replaced kept in its
// header.
#pragma once

#include <string>

std::string PackForMedium(const std::string& data, char missing);
