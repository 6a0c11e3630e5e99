// Trials under Wine of random sets (label wine): a few seeds' sets, built
// with the real programs of a Windows build, go through update-media try.
//   RANDOM_TRIAL_PROGRAMS=BUILD RANDOM_TRIAL_LAB=WORK random_sets --gtest_filter='Seed/RandomTrials.*'
// RANDOM_TRIAL_SEEDS picks the seeds (default 1-2). Without
// RANDOM_TRIAL_PROGRAMS there is no trial.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/random/TrialCheck.h"

namespace {

// GoogleTest calls this for the suite's parameters before a test body runs. With the programs'
// variable unset or empty the list is empty, and no trial is registered.
std::vector<std::uint64_t> TrialSeeds()
{
    const char* programs = std::getenv("RANDOM_TRIAL_PROGRAMS");
    if (programs == nullptr || *programs == '\0')
        return {};
    const char* given = std::getenv("RANDOM_TRIAL_SEEDS");
    const std::string text = given != nullptr && *given != '\0' ? given : "1-2";
    // One seed or one range, no comma list: "3-5" gives 3, 4 and 5. In "7" there is no dash, so
    // both bounds read the whole text and the loop runs once.
    const auto dash = text.find('-');
    std::vector<std::uint64_t> seeds;
    for (std::uint64_t seed = std::stoull(text.substr(0, dash)); seed <= std::stoull(dash == std::string::npos ? text : text.substr(dash + 1)); ++seed)
        seeds.push_back(seed);
    return seeds;
}

class RandomTrials : public ::testing::TestWithParam<std::uint64_t> {};
// An empty seed list leaves the suite without a test, which GoogleTest would otherwise report as a
// failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RandomTrials);

TEST_P(RandomTrials, TryCompletesWithEveryFileNew)
{
    const auto started = std::chrono::steady_clock::now();
    const char* lab = std::getenv("RANDOM_TRIAL_LAB");
    // A trial exists only if TrialSeeds found the programs' variable set, so it is passed on
    // unchecked; the lab may be unset and then goes as an empty string.
    TrialCheck check(GetParam(), std::getenv("RANDOM_TRIAL_PROGRAMS"), lab != nullptr ? lab : "");
    const std::vector<std::string> problems = check.Run();
    std::string text;
    for (const std::string& problem : problems)
        text += "\n  " + problem;
    EXPECT_TRUE(problems.empty()) << "trial seed " << GetParam() << ": " << check.Set().summary << text << "\n  again: RANDOM_TRIAL_SEEDS="
                                  << GetParam() << " with the environment of this test";
    std::printf("trial of seed %llu (%s): %.0f s\n", static_cast<unsigned long long>(GetParam()), check.Set().summary.c_str(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

INSTANTIATE_TEST_SUITE_P(Seed, RandomTrials, ::testing::ValuesIn(TrialSeeds()),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) { return std::to_string(info.param); });

} // namespace
