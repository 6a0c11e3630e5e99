/*
 * Reads seeds out of text for the parameterized tests, and runs a check over fresh seeds until a
 * time is up. SeedsFrom chooses between the environment and the fallback and lets SeedList parse
 * the text; NewSeedsForAWhile counts upward from one number instead. Text that does not start with
 * a number makes std::stoull throw.
 */
#include "tests/random/SeedList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

std::vector<std::uint64_t> SeedList(const std::string& text)
{
    std::vector<std::uint64_t> seeds;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string item = text.substr(start, comma - start);
        const auto dash = item.find('-');
        const std::uint64_t first = std::stoull(item.substr(0, dash));
        const std::uint64_t last = dash == std::string::npos ? first : std::stoull(item.substr(dash + 1));
        for (std::uint64_t seed = first; seed <= last; ++seed)
            seeds.push_back(seed);
        // In "1-5,40" the comma at 3 puts the next start at 4. The last item ends at size(), so
        // start passes it and the loop ends.
        start = comma + 1;
    }
    return seeds;
}

std::vector<std::uint64_t> SeedsFrom(const char* variable, const char* fallback)
{
    const char* given = std::getenv(variable);
    return SeedList(given != nullptr && *given != '\0' ? given : fallback);
}

void NewSeedsForAWhile(const std::string& prefix, const std::string& what, const std::function<std::string(std::uint64_t)>& check)
{
    const char* seconds = std::getenv((prefix + "_SECONDS").c_str());
    const char* first = std::getenv((prefix + "_FIRST").c_str());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds != nullptr ? std::atoi(seconds) : 60);
    std::uint64_t seed = first != nullptr ? std::stoull(first) : 1000;
    int tried = 0, failed = 0;
    // The clock is read between seeds only, so a check begun in time runs to its end.
    for (; std::chrono::steady_clock::now() < end; ++seed, ++tried) {
        const std::string failure = check(seed);
        if (!failure.empty()) {
            ++failed;
            ADD_FAILURE() << failure;
        }
    }
    std::printf("random %s: %d %s, seeds %llu to %llu, %d failed\n", what.c_str(), tried, what.c_str(),
                static_cast<unsigned long long>(seed - tried), static_cast<unsigned long long>(seed - 1), failed);
}
