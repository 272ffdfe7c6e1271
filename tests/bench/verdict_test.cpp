// The verdict of a row from rounds made by hand: the typical placement is the
// median of the placements in each round, the band runs from the least to the
// greatest placement over it, and csx's cost is bounded by its ratio's spread
// over the band's far ends.
#include <gtest/gtest.h>

#include "bench/rounds.h"

namespace {

using bench::Placed;
using bench::PLACEMENTS;
using bench::Rounds;

// Times of the placements in every round: their median is 100, the least 98
// and the greatest 102, so the band is 0.98-1.02 whatever the round.
const double PLACED[PLACEMENTS] = {98, 99, 100, 100, 100, 100, 101, 102};

// Sampler 0 is csx at csx[r] in round r, then the placements, each round's
// times scaled by its speed (a slower machine makes every time longer).
Rounds rounds(const std::vector<double>& csx, const std::vector<double>& speed) {
    Rounds times(1 + PLACEMENTS);
    for (size_t r = 0; r < csx.size(); ++r) {
        times[0].push_back({csx[r] * speed[r]});
        for (int p = 0; p < PLACEMENTS; ++p)
            times[1 + p].push_back({PLACED[p] * speed[r]});
    }
    return times;
}

TEST(Verdict, CostBoundedByTheBandAndTheSpread) {
    const struct {
        double csx;
        bool measured;
        double low, high;
    } cases[] = {
        // Beyond every placement: a cost from 110/102 to 110/98.
        {110, true, 110 / 102.0 - 1, 110 / 98.0 - 1},
        // Inside the band: placement alone could explain it.
        {101, false, 101 / 102.0 - 1, 101 / 98.0 - 1},
        // At the band's top exactly: not yet a cost.
        {102, false, 0, 102 / 98.0 - 1},
        // Faster than every placement: no cost, both bounds below 0.
        {95, false, 95 / 102.0 - 1, 95 / 98.0 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csx);
        std::vector<double> csx(11, c.csx), speed(11, 1);
        Placed placed = bench::placedOf(rounds(csx, speed), 0, 0, 1);
        EXPECT_DOUBLE_EQ(placed.baseline, 100);
        EXPECT_DOUBLE_EQ(placed.bandLow, 0.98);
        EXPECT_DOUBLE_EQ(placed.bandHigh, 1.02);
        EXPECT_EQ(placed.verdict.measured(), c.measured);
        EXPECT_NEAR(placed.verdict.low, c.low, 1e-12);
        EXPECT_NEAR(placed.verdict.high, c.high, 1e-12);
    }
}

// Rounds on a machine whose speed changes: each ratio pairs csx with the
// placements of its own round, so the drift cancels out.
TEST(Verdict, PairedRoundByRound) {
    std::vector<double> speed = {1, 2, 1, 3, 1, 1, 2.5, 1, 4, 1, 1};
    Placed placed = bench::placedOf(rounds(std::vector<double>(11, 110), speed), 0, 0, 1);
    EXPECT_NEAR(placed.ratio.low, 1.10, 1e-12);
    EXPECT_NEAR(placed.ratio.high, 1.10, 1e-12);
    EXPECT_NEAR(placed.verdict.low, 110 / 102.0 - 1, 1e-12);
    for (double p : placed.placements)
        EXPECT_GE(p, 0.98 - 1e-12);
}

// The spread of csx's rounds widens the bounds: its 10th percentile over the
// band's top, its 90th over the band's bottom.
TEST(Verdict, SpreadOfTheRoundsWidensTheBounds) {
    // Eleven rounds: the 10th percentile is the second smallest, the 90th the
    // second greatest.
    std::vector<double> csx = {100, 104, 106, 106, 106, 106, 106, 106, 106, 108, 120};
    Placed placed = bench::placedOf(rounds(csx, std::vector<double>(11, 1)), 0, 0, 1);
    EXPECT_NEAR(placed.ratio.median, 1.06, 1e-12);
    EXPECT_NEAR(placed.verdict.low, 1.04 / 1.02 - 1, 1e-12);
    EXPECT_NEAR(placed.verdict.high, 1.08 / 0.98 - 1, 1e-12);
    EXPECT_TRUE(placed.verdict.measured());
}

} // namespace
