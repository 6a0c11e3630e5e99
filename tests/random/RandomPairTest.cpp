// Random release pairs: two releases made from a seed, the manifest between
// them written by update-media diff, built, verified and applied by the
// engine natively to an installation of the older one (PairCheck).
//
//   RANDOM_PAIRS=17 random_sets --gtest_filter='Seed/RandomPairs.*'   one seed again
//   RANDOM_PAIRS=100-199 ...           a range of seeds
//   RANDOM_SETS_KEEP=1                 keep each pair's folder (printed)
// The test command runs seeds 1-12 (1-6 in the sanitizer build), one ctest
// test each. scripts/fuzz pairs SECONDS runs new seeds for a while
// (RandomPairsForAWhile).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/random/PairCheck.h"
#include "tests/random/SeedList.h"

namespace {

std::vector<std::uint64_t> Seeds() { return SeedsFrom("RANDOM_PAIRS", RANDOM_PAIRS_DEFAULT); }

std::string Failure(std::uint64_t seed, const PairCheck& check, const std::vector<std::string>& problems)
{
    std::string text = "pair seed " + std::to_string(seed) + ": " + check.Pair().summary;
    for (const std::string& problem : problems)
        text += "\n  " + problem;
    return text + "\n  again: " + PairCheck::Again(seed);
}

class RandomPairs : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RandomPairs, DiffBuildsAnUpdateThatBringsNewOverOld)
{
    PairCheck check(GetParam());
    const std::vector<std::string> problems = check.Run();
    std::printf("pair seed %llu: %s\n", static_cast<unsigned long long>(GetParam()), check.Pair().summary.c_str());
    EXPECT_TRUE(problems.empty()) << Failure(GetParam(), check, problems);
}

INSTANTIATE_TEST_SUITE_P(Seed, RandomPairs, ::testing::ValuesIn(Seeds()),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) { return std::to_string(info.param); });

// New seeds for RANDOM_PAIRS_SECONDS from RANDOM_PAIRS_FIRST on, every
// failing one reported (scripts/fuzz pairs SECONDS).
TEST(RandomPairsForAWhile, DISABLED_NewSeeds)
{
    NewSeedsForAWhile("RANDOM_PAIRS", "pairs", [](std::uint64_t seed) {
        PairCheck check(seed);
        const std::vector<std::string> problems = check.Run();
        return problems.empty() ? std::string() : Failure(seed, check, problems);
    });
}

} // namespace
