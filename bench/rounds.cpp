/*
 * Reads the Windows performance counter as seconds, runs samplers in shuffled blocks and reduces
 * their figures to medians and percentile spreads. interleave fills a table with each sampler's
 * mean per recorded round, and the functions after it read one figure out of that table. Ratios
 * and differences are formed within a round first and summarised afterwards, so row r must mean
 * the same round for every sampler.
 */
#include "bench/rounds.h"

#include <windows.h>

#include <algorithm>
#include <random>

namespace bench {

namespace {

double tickSeconds() {
    static const double seconds = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return 1.0 / static_cast<double>(f.QuadPart);
    }();
    return seconds;
}

// The value below which the share q of v lies, between neighbours.
double quantile(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // With five values and q = 0.1, at is 0.4: the result is v[0] plus 0.4 of the step to v[1].
    // With q = 1, below is already the last index, and the min keeps above from running past it.
    double at = q * static_cast<double>(v.size() - 1);
    size_t below = static_cast<size_t>(at);
    size_t above = std::min(below + 1, v.size() - 1);
    return v[below] + (at - static_cast<double>(below)) * (v[above] - v[below]);
}

std::vector<double> column(const std::vector<std::vector<double>>& rows, size_t i) {
    std::vector<double> c;
    for (const auto& r : rows)
        c.push_back(r[i]);
    return c;
}

template <typename Pair>
Spread paired(const Rounds& times, size_t a, size_t b, size_t figure, Pair pair) {
    std::vector<double> values;
    for (size_t r = 0; r < times[a].size(); ++r)
        values.push_back(pair(times[a][r][figure], times[b][r][figure]));
    return spreadOf(values);
}

// resize zero-fills an empty sums, so a sampler's first block sets the width; later blocks must
// report as many figures, or totals are cut or padded.
void add(std::vector<double>* sums, const std::vector<double>& block) {
    sums->resize(block.size());
    for (size_t i = 0; i < block.size(); ++i)
        (*sums)[i] += block[i];
}

} // namespace

double now() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * tickSeconds();
}

double clockCost() {
    static const double cost = [] {
        const int reads = 100000;
        double start = now();
        for (int i = 0; i < reads; ++i)
            now();
        return (now() - start) / reads;
    }();
    return cost;
}

double elapsedSince(double start) {
    return now() - start - clockCost();
}

Spread spreadOf(const std::vector<double>& values) {
    return {quantile(values, 0.5), quantile(values, 0.1), quantile(values, 0.9)};
}

double median(const std::vector<double>& values) {
    return quantile(values, 0.5);
}

Rounds interleave(const std::vector<Sampler>& samplers, long rounds, long blocks) {
    size_t n = samplers.size();
    Rounds times(n);
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::mt19937 shuffle(20261225u);
    // r starts at -2: the warm-up rounds run in full, but the r >= 0 test below keeps their sums
    // out of times.
    for (long r = -WARM_UP_ROUNDS; r < rounds; ++r) {
        std::vector<std::vector<double>> sums(n);
        for (long b = 0; b < blocks; ++b) {
            // Only the running order changes: k is still the sampler's own index, so its figures
            // land in its own sums.
            std::shuffle(order.begin(), order.end(), shuffle);
            for (size_t k : order)
                add(&sums[k], samplers[k]());
        }
        for (size_t k = 0; r >= 0 && k < n; ++k) {
            for (double& sum : sums[k])
                sum /= static_cast<double>(blocks);
            times[k].push_back(sums[k]);
        }
    }
    return times;
}

double medianOf(const Rounds& times, size_t k, size_t figure) {
    return median(column(times[k], figure));
}

Spread pairedRatio(const Rounds& times, size_t a, size_t b, size_t figure) {
    return paired(times, a, b, figure, [](double x, double y) { return x / y; });
}

Spread pairedDifference(const Rounds& times, size_t a, size_t b, size_t figure) {
    return paired(times, a, b, figure, [](double x, double y) { return x - y; });
}

std::vector<double> typicalOf(const Rounds& times, size_t figure, size_t first) {
    std::vector<double> typical;
    // With eight placements the median lies halfway between the fourth and fifth fastest of the
    // round.
    for (size_t r = 0; r < times[first].size(); ++r) {
        std::vector<double> placed;
        for (size_t p = first; p < first + PLACEMENTS; ++p)
            placed.push_back(times[p][r][figure]);
        typical.push_back(median(placed));
    }
    return typical;
}

Placed placedOf(const Rounds& times, size_t figure, size_t csxAt, size_t first) {
    Placed placed;
    std::vector<double> typical = typicalOf(times, figure, first);
    std::vector<double> ratios;
    for (size_t r = 0; r < typical.size(); ++r)
        ratios.push_back(times[csxAt][r][figure] / typical[r]);
    placed.csx = medianOf(times, csxAt, figure);
    placed.baseline = median(typical);
    placed.ratio = spreadOf(ratios);
    for (size_t p = first; p < first + PLACEMENTS; ++p) {
        std::vector<double> own;
        for (size_t r = 0; r < typical.size(); ++r)
            own.push_back(times[p][r][figure] / typical[r]);
        placed.placements.push_back(median(own));
    }
    // For a ratio spread of 1.10 to 1.20 and a band of 0.95 to 1.05, the verdict runs from 1.10 /
    // 1.05 - 1, about 0.048, to 1.20 / 0.95 - 1, about 0.263.
    auto band = std::minmax_element(placed.placements.begin(), placed.placements.end());
    placed.bandLow = *band.first;
    placed.bandHigh = *band.second;
    // csx's code lies at one more placement: its ratio is its cost times a
    // placement factor somewhere in the band.
    placed.verdict = {placed.ratio.low / placed.bandHigh - 1,
                      placed.ratio.high / placed.bandLow - 1};
    return placed;
}

} // namespace bench
