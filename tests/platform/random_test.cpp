/*
 * Checks that seed_random makes random_below repeatable for a given seed, and that random_below
 * stays inside its range while spreading its draws evenly.
 */
#include "platform/random.h"

#include <vector>

#include "support/engine_test.h"

namespace {

// Reseeds before drawing, so two calls with the same seed must return equal vectors.
std::vector<int> draws(uint64_t seed, int n, int count) {
    seed_random(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(random_below(n));
    return values;
}

using RandomTest = EngineTest;

TEST_F(RandomTest, SameSeedGivesTheSameSequence) {
    EXPECT_EQ(draws(12345, 250, 1000), draws(12345, 250, 1000));
    EXPECT_NE(draws(12345, 250, 1000), draws(12346, 250, 1000));
    // Seed 0 works too.
    EXPECT_EQ(draws(0, 250, 100), draws(0, 250, 100));
}

TEST_F(RandomTest, StaysInRangeAndReachesEveryValue) {
    for (int n : {1, 2, 7, 250}) {
        seed_random(99);
        std::vector<int> seen(static_cast<size_t>(n), 0);
        // With 200 × n draws, each value is expected about 200 times. For n = 1, every draw must
        // be 0.
        for (int i = 0; i < 200 * n; ++i) {
            const int r = random_below(n);
            ASSERT_GE(r, 0);
            ASSERT_LT(r, n);
            ++seen[static_cast<size_t>(r)];
        }
        // Each value about 200 times; a broad band catches a skewed generator.
        for (int count : seen) {
            EXPECT_GT(count, 100) << "n = " << n;
            EXPECT_LT(count, 300) << "n = " << n;
        }
    }
}

}  // namespace
