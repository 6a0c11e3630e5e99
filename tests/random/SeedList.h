// Seeds as a test run names them: "17", "100-199", "1-5,40,90-92".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

std::vector<std::uint64_t> SeedList(const std::string& text);

// The seeds that the environment variable names, else those of fallback.
std::vector<std::uint64_t> SeedsFrom(const char* variable, const char* fallback);

// New seeds for PREFIX_SECONDS (default 60) from PREFIX_FIRST (default 1000)
// on: check gives a seed's failure, empty when it passed; every failure is
// reported, and the tally printed ("random sets: 40 sets, ...").
void NewSeedsForAWhile(const std::string& prefix, const std::string& what, const std::function<std::string(std::uint64_t)>& check);
