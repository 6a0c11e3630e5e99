// Random sets: seeded random manifests, each built by update-media build
// and judged (SetCheck): a bad manifest is refused naming its line, a good
// one gives a set that holds what its info file names, passes verify and
// check, and applies when the engine runs it natively.
//
//   RANDOM_SETS=17 random_sets         one seed again (its failure names it)
//   RANDOM_SETS=100-199 random_sets    a range of seeds
//   RANDOM_SETS_KEEP=1                 keep each set's folder (printed)
//   RANDOM_SETS_LIST=1                 only say what each seed makes
// The test command runs seeds 1-36 (1-18 in the sanitizer build), one ctest
// test each. scripts/fuzz sets
// SECONDS runs new seeds for a while (RandomSetsForAWhile).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/random/SeedList.h"
#include "tests/random/SetCheck.h"
#include "tests/random/SetGenerator.h"

namespace {

std::vector<std::uint64_t> Seeds() { return SeedsFrom("RANDOM_SETS", RANDOM_SETS_DEFAULT); }

std::string Failure(std::uint64_t seed, const SetCheck& check, const std::vector<std::string>& problems)
{
    std::string text = "seed " + std::to_string(seed) + ": " + check.Set().summary;
    for (const std::string& problem : problems)
        text += "\n  " + problem;
    return text + "\n  again: " + SetCheck::Again(seed);
}

class RandomSets : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RandomSets, RefusedWithItsReasonOrApplies)
{
    if (std::getenv("RANDOM_SETS_LIST") != nullptr) { // what the seeds make, nothing built
        std::printf("seed %llu: %s\n", static_cast<unsigned long long>(GetParam()), SetGenerator(GetParam()).Make().summary.c_str());
        return;
    }
    SetCheck check(GetParam());
    const std::vector<std::string> problems = check.Run();
    std::printf("seed %llu: %s%s\n", static_cast<unsigned long long>(GetParam()), check.Set().summary.c_str(),
                check.Bound().empty() ? "" : ("; " + check.Bound()).c_str());
    EXPECT_TRUE(problems.empty()) << Failure(GetParam(), check, problems);
}

INSTANTIATE_TEST_SUITE_P(Seed, RandomSets, ::testing::ValuesIn(Seeds()),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) { return std::to_string(info.param); });

// New seeds for RANDOM_SETS_SECONDS from RANDOM_SETS_FIRST on, every
// failing one reported (scripts/fuzz sets SECONDS).
TEST(RandomSetsForAWhile, DISABLED_NewSeeds)
{
    NewSeedsForAWhile("RANDOM_SETS", "sets", [](std::uint64_t seed) {
        SetCheck check(seed);
        const std::vector<std::string> problems = check.Run();
        return problems.empty() ? std::string() : Failure(seed, check, problems);
    });
}

} // namespace
