// Expanding a packed file of the medium as the engine would, stricter than
// the platform: its data must end exactly at the length its header gives.
#pragma once

#include <cstdint>
#include <string>

// hostPath is the file on the maker's computer. True with the expanded size
// in size; false with what is wrong in message. A file that is not packed
// reads unchanged (packed is then false), as the platform reads it.
bool ExpandForVerify(const std::string& hostPath, std::uint64_t& size, bool& packed, std::string& message);
