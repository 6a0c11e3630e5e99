// Seeds as a test run names them: "17", "100-199", "1-5,40,90-92".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<std::uint64_t> SeedList(const std::string& text);
