// How the benchmark times: the clock, interleaved rounds of samplers, and
// ratios and differences paired round by round with their spreads.
#ifndef CSX_BENCH_ROUNDS_H
#define CSX_BENCH_ROUNDS_H

#include <cstddef>
#include <functional>
#include <vector>

namespace bench {

// Seconds since an arbitrary start.
double now();
// What one reading of the clock costs, in seconds: measured once.
double clockCost();
// The seconds since start, a time read with now(), less the one reading of
// the clock the interval holds.
double elapsedSince(double start);

// Seconds per call of body(i) called count times, i from 0.
template <typename Body> double perCall(long count, Body body) {
    double start = now();
    for (long i = 0; i < count; ++i)
        body(i);
    return elapsedSince(start) / static_cast<double>(count);
}

// A median with the 10th and 90th percentiles around it: 80% of the values
// lie within, wide enough that a rerun's median lands in it.
struct Spread {
    double median = 0, low = 0, high = 0;
};
Spread spreadOf(const std::vector<double>& values);
double median(const std::vector<double>& values);

// A block: seconds per call of one or more figures over a short run of calls.
using Sampler = std::function<std::vector<double>()>;
// times[k][round][figure]: sampler k's mean over the blocks of each round.
using Rounds = std::vector<std::vector<std::vector<double>>>;

// Warm-up rounds, unrecorded, before the rounds that count.
constexpr long WARM_UP_ROUNDS = 2;

// Runs every sampler once per block and blocks times per round, in an order
// shuffled afresh for each block from a fixed seed: no sampler always follows
// the same other one, and the variants of a round take turns every few
// microseconds, so a change in the machine's speed falls on all of them alike.
Rounds interleave(const std::vector<Sampler>& samplers, long rounds, long blocks);

double medianOf(const Rounds& times, size_t k, size_t figure);
// Sampler a's time over sampler b's, round by round: each pair ran side by
// side, so drift between rounds cancels out.
Spread pairedRatio(const Rounds& times, size_t a, size_t b, size_t figure);
// Sampler a's time less sampler b's, round by round, in seconds.
Spread pairedDifference(const Rounds& times, size_t a, size_t b, size_t figure);

// How many placements of a baseline each comparison times: copies of the same
// code, each moved by its own padding (bench.h), as layout-randomising
// measurement does. Their spread is what placement alone does to a time.
constexpr int PLACEMENTS = 8;

// A row's verdict: csx's own cost as a share of its baseline's time, bounded
// so that no placement of the baseline, and no round of the 10th-90th
// percentiles, could explain more. No cost measurable when the bounds take in 0.
struct Verdict {
    double low = 0, high = 0;
    bool measured() const { return low > 0; }
};

// csx against the placements of its baseline, in the same rounds.
struct Placed {
    double csx = 0, baseline = 0; // median seconds per call; baseline: the typical placement
    Spread ratio;                 // csx over the typical placement, round by round
    // Each placement over the typical one (the median of the placements in
    // its round), its median over the rounds; the band runs from the least
    // to the greatest.
    std::vector<double> placements;
    double bandLow = 0, bandHigh = 0;
    Verdict verdict;
};
// Sampler csxAt against samplers first .. first + PLACEMENTS - 1.
Placed placedOf(const Rounds& times, size_t figure, size_t csxAt, size_t first);
// The typical placement's time in each round, as a sampler's times.
std::vector<double> typicalOf(const Rounds& times, size_t figure, size_t first);

} // namespace bench

#endif
