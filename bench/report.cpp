// The report of a run: tables on stdout, and the JSON the performance page
// and its plot are made from.
#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/results.h"

namespace bench {

namespace {

double ns(double seconds) {
    return seconds * 1e9;
}

std::string spreadText(const Spread& r, double scale = 1) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f (%.3f-%.3f)", r.median * scale, r.low * scale,
                  r.high * scale);
    return text;
}

// A row's verdict in words, its bounds as percentages of the baseline.
std::string verdictText(const Placed& p) {
    char text[96];
    const Verdict& v = p.verdict;
    // Bounds wholly below zero mean csx ran faster than its baseline; bounds on both sides of zero
    // leave the cost undecided. Shares of 0.02 and 0.07 read "costs (+2.0% to +7.0%)".
    const char* what = v.measured() ? "costs"
                       : v.high < 0 ? "no cost measurable, faster"
                                    : "no cost measurable";
    std::snprintf(text, sizeof text, "%s (%+.1f%% to %+.1f%%)", what, 100 * v.low, 100 * v.high);
    return text;
}

std::string bandText(const Placed& p) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f-%.3f", p.bandLow, p.bandHigh);
    return text;
}

// What one more member row summed costs CSEXTRACT: the k-th of n extractions
// sums k - 1 lengths, (n - 1) / 2 on average, on top of the cost at one member.
double perRow(const Scale& s) {
    // A single member would divide by zero, and an empty list has no front to subtract.
    if (s.members < 2 || results.scaling.empty())
        return 0;
    // The first scaling row must be the one-member run, as it stands for the cost without any
    // summing. With 5 members the average is 2 rows, so 130 ns against 100 ns gives (130 - 100) /
    // 2 = 15 ns per row. Noise can make the result negative.
    return (s.extract.csx - results.scaling.front().extract.csx) /
           (static_cast<double>(s.members - 1) / 2);
}

void printOperations() {
    std::printf(
        "\nOperations: median ns per call; csx's ratio is the median of csx over the typical "
        "placement of its baseline, round by round, with its 10th-90th percentiles; band: "
        "the least and greatest placement over the typical one. baseline: the same runtime "
        "calls made directly (CSSTRUCT, CSEXTRACT: the lean algorithm with csx's checks).\n");
    // The column widths here repeat those of the row format below, so the two have to be changed
    // together.
    std::printf("%-30s %9s %9s %22s %12s %9s %22s %6s %6s %6s %5s %6s  %s\n", "operation", "csx",
                "baseline", "ratio", "band", "lean", "ratio to lean", "calls", "base", "lean",
                "same", "result", "verdict");
    for (const Figure& f : results.operations) {
        const Timed& t = f.time;
        // The strings behind c_str() are temporaries that live until the printf call ends, so they
        // can be passed directly but not kept. Adding 0.5 before the cast rounds the lean time to
        // the nearest ns, 123.6 to 124, and five characters of the lean call count turn 12.500000
        // into 12.50.
        std::printf(
            "%-30s %9.0f %9.0f %22s %12s %9s %22s %6.2f %6.2f %6s %5s %6s  %s\n", f.name.c_str(),
            ns(t.csx), ns(t.baseline), spreadText(t.ratio).c_str(), bandText(t).c_str(),
            f.hasLean ? std::to_string(static_cast<long>(ns(t.lean) + 0.5)).c_str() : "-",
            f.hasLean ? spreadText(t.ratioLean).c_str() : "-", f.calls, f.baselineCalls,
            f.hasLean ? std::to_string(f.leanCalls).substr(0, 5).c_str() : "-",
            f.sameCalls ? "yes" : "NO", f.sameResult ? "same" : "DIFF", verdictText(t).c_str());
        // The prices go under the row they belong to; an operation without checks prints nothing
        // here.
        for (const Price& p : f.checks)
            std::printf("    check: %-58s %5.2f calls, %s ns\n", p.name.c_str(), p.calls,
                        spreadText(p.seconds, 1e9).c_str());
    }
}

void printTrampolines() {
    std::printf("\nTrampolines: median ns per round trip; ratios as above\n");
    std::printf("%-16s %8s %8s %22s %12s %9s %22s %8s %5s  %s\n", "trampoline", "csx", "direct",
                "ratio", "band", "__conCall", "ratio", "plain C", "calls", "verdict");
    // The closing note appears when either the calls or the result differ from the baseline's.
    for (const Trampoline& t : results.trampolines)
        std::printf("%-16s %8.0f %8.0f %22s %12s %9.0f %22s %8.1f %5.0f  %s%s\n", t.name.c_str(),
                    ns(t.time.csx), ns(t.time.baseline), spreadText(t.time.ratio).c_str(),
                    bandText(t.time).c_str(), ns(t.bare), spreadText(t.ratioBare).c_str(),
                    ns(t.plain), t.calls, verdictText(t.time).c_str(),
                    t.sameCalls && t.sameResult ? "" : " (calls differ)");
}

void printScaling() {
    std::printf("\nScaling: numeric members by value, median ns per member; ratios of csx over "
                "the baseline (lean with checks, its band) and over the lean algorithm\n");
    std::printf("%7s %4s %8s %22s %12s %22s %10s %22s %12s %22s %8s\n", "members", "runs",
                "CSSTRUCT", "to baseline", "band", "to lean", "CSEXTRACT", "to baseline", "band",
                "to lean", "per row");
    for (const Scale& s : results.scaling) {
        std::printf("%7ld %4ld %8.0f %22s %12s %22s %10.0f %22s %12s %22s %8.1f\n", s.members,
                    s.samples, ns(s.build.csx), spreadText(s.build.ratio).c_str(),
                    bandText(s.build).c_str(), spreadText(s.build.ratioLean).c_str(),
                    ns(s.extract.csx), spreadText(s.extract.ratio).c_str(),
                    bandText(s.extract).c_str(), spreadText(s.extract.ratioLean).c_str(),
                    ns(perRow(s)));
        // The verdicts take a second line, indented by an empty string padded to 12 characters,
        // because the row above is already wide.
        std::printf("%12s CSSTRUCT %s; CSEXTRACT %s\n", "", verdictText(s.build).c_str(),
                    verdictText(s.extract).c_str());
    }
}

void printLoads() {
    std::printf("\nLoad averages (1, 5, 15 minutes; running/all tasks) on %lu processors:\n",
                processors());
    // A load that could not be read is skipped here, while the JSON keeps its entry with the
    // part's name alone.
    for (const Load& l : results.loads)
        if (l.known)
            std::printf("  %-12s %.2f %.2f %.2f %s\n", l.when.c_str(), l.one, l.five, l.fifteen,
                        l.running.c_str());
}

void printMemory() {
    std::printf("\nMemory: private bytes before and after, measured after a warm-up\n");
    for (const Memory& m : results.memory) {
        // The counters are unsigned, so a shrinking process wraps in the subtraction; the cast
        // brings the sign back, and 500 before with 400 after prints as -100.
        long long grown = static_cast<long long>(m.after - m.before);
        std::printf("%-22s %8ld in %6.1f s: private %llu -> %llu (%+lld), committed private "
                    "%llu -> %llu (%+lld)\n",
                    m.name.c_str(), m.cycles, m.seconds, m.before, m.after, grown,
                    m.committedBefore, m.committedAfter,
                    static_cast<long long>(m.committedAfter - m.committedBefore));
        // String locks and memory locks are added into one figure on each side of the run.
        std::printf("%-22s handles issued %lu; live containers %ld -> %ld, memory blocks %ld -> "
                    "%ld, locks %ld -> %ld\n",
                    "", m.handlesIssued, m.countsBefore.containers, m.countsAfter.containers,
                    m.countsBefore.memoryBlocks, m.countsAfter.memoryBlocks,
                    m.countsBefore.stringLocks + m.countsBefore.memoryLocks,
                    m.countsAfter.stringLocks + m.countsAfter.memoryLocks);
    }
}

using Json = nlohmann::ordered_json;

// Figures kept to the digits they carry.
double rounded(double value, int decimals) {
    double scale = std::pow(10.0, decimals);
    // Halves round away from zero. With 4 decimals, 1.23456 becomes 12345.6, then 12346, then
    // 1.2346.
    return std::round(value * scale) / scale;
}

double nsJson(double seconds) {
    return rounded(ns(seconds), 1);
}

Json spreadJson(const Spread& r, double scale = 1, int decimals = 4) {
    // The scale is applied before rounding, so decimals counts digits in the unit written.
    // Rounding 200 ns as seconds to 4 decimals first would leave 0.
    return {{"median", rounded(r.median * scale, decimals)},
            {"low", rounded(r.low * scale, decimals)},
            {"high", rounded(r.high * scale, decimals)}};
}

// csx against the placements of its baseline, and the verdict: csx's own
// cost as shares of the baseline (low, high) and in ns.
Json placedJson(const Placed& p) {
    Json placements = Json::array();
    for (double placement : p.placements)
        placements.push_back(rounded(placement, 4));
    const Verdict& v = p.verdict;
    // The verdict's shares are multiplied by the baseline's median seconds to get times: a low of
    // 0.05 on a 200 ns baseline is written as 10 ns. Negative bounds are kept, so a reader can see
    // how far csx may lie below the baseline.
    return {{"csx", nsJson(p.csx)},
            {"baseline", nsJson(p.baseline)},
            {"ratio", spreadJson(p.ratio)},
            {"placements", placements},
            {"band", {{"low", rounded(p.bandLow, 4)}, {"high", rounded(p.bandHigh, 4)}}},
            {"verdict",
             {{"cost_measured", v.measured()},
              {"low", rounded(v.low, 4)},
              {"high", rounded(v.high, 4)},
              {"low_ns", nsJson(v.low * p.baseline)},
              {"high_ns", nsJson(v.high * p.baseline)}}}};
}

Json timedJson(const Timed& t, bool withLean) {
    Json o = placedJson(t);
    // Without a lean run the keys are left out, so that a lean time of 0 is not mistaken for a
    // measurement.
    if (withLean) {
        o["lean"] = nsJson(t.lean);
        o["ratio_lean"] = spreadJson(t.ratioLean);
    }
    return o;
}

template <typename Item, typename Describe>
Json rows(const std::vector<Item>& items, Describe describe) {
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    Json all = Json::array();
    for (const Item& item : items)
        all.push_back(describe(item));
    return all;
}

Json operationJson(const Figure& f) {
    // The library turns a list of pairs that start with a string into an object. Json keeps keys
    // in the order they were added, so the name stays first and update appends the timings after
    // it.
    Json o = {{"name", f.name}};
    o.update(timedJson(f.time, f.hasLean));
    o["samples"] = f.samples;
    o["calls"] = rounded(f.calls, 3);
    o["baseline_calls"] = rounded(f.baselineCalls, 3);
    o["same_calls"] = f.sameCalls;
    o["same_result"] = f.sameResult;
    if (f.hasLean) {
        o["lean_calls"] = rounded(f.leanCalls, 3);
        // Only csx's list is tested, so whoever fills it must fill the baseline's and the lean
        // one's as well.
        if (!f.eachCall[0].empty())
            o["calls_each_member"] = {
                {"csx", f.eachCall[0]}, {"baseline", f.eachCall[1]}, {"lean", f.eachCall[2]}};
        // With a lean run this key is written even when there are no checks, as an empty array.
        o["checks"] = rows(f.checks, [](const Price& p) {
            return Json{{"name", p.name},
                        {"calls", rounded(p.calls, 3)},
                        {"ns", spreadJson(p.seconds, 1e9, 1)}};
        });
    }
    return o;
}

Json trampolineJson(const Trampoline& t) {
    Json o = {{"name", t.name}};
    // The time of a trampoline is a plain Placed without a lean part, so placedJson is called
    // directly; the bare and plain C comparisons are added next to it.
    o.update(placedJson(t.time));
    o.update(Json{{"bare_concall", nsJson(t.bare)},
                  {"plain_c", nsJson(t.plain)},
                  {"ratio_bare_concall", spreadJson(t.ratioBare)},
                  {"ratio_plain_c", spreadJson(t.ratioPlain)},
                  {"samples", t.samples},
                  {"calls", t.calls},
                  {"same_calls", t.sameCalls},
                  {"same_result", t.sameResult}});
    return o;
}

Json scaleJson(const Scale& s) {
    // Both operations have a lean comparison at each member count, hence the fixed true. The cost
    // per row is written as 0 for the one-member run.
    return Json{{"members", s.members},
                {"samples", s.samples},
                {"csstruct", timedJson(s.build, true)},
                {"csextract", timedJson(s.extract, true)},
                {"csextract_per_row", nsJson(perRow(s))},
                {"standin_array_get", nsJson(s.arrayGet)},
                {"standin_handle_lookup", nsJson(s.handleLookup)},
                {"standin_image_trip", nsJson(s.imageTrip)}};
}

Json memoryJson(const Memory& m) {
    // The lock counts are left to the printed table; only containers and memory blocks are written
    // here.
    return Json{{"name", m.name},
                {"cycles", m.cycles},
                {"seconds", rounded(m.seconds, 2)},
                {"private_before", m.before},
                {"private_after", m.after},
                {"committed_before", m.committedBefore},
                {"committed_after", m.committedAfter},
                {"handles_issued", m.handlesIssued},
                {"containers_before", m.countsBefore.containers},
                {"containers_after", m.countsAfter.containers},
                {"blocks_before", m.countsBefore.memoryBlocks},
                {"blocks_after", m.countsAfter.memoryBlocks}};
}

Json machineJson() {
    Json loads = Json::array();
    for (const Load& l : results.loads) {
        Json o = {{"when", l.when}};
        // The entry is added even when the load is unknown, so the parts of the run stay listed in
        // order.
        if (l.known)
            o.update(Json{{"one_minute", l.one},
                          {"five_minutes", l.five},
                          {"fifteen_minutes", l.fifteen},
                          {"running_of_all_tasks", l.running}});
        loads.push_back(o);
    }
    return Json{{"processors", processors()}, {"load_averages", loads}};
}

} // namespace

void printTables() {
    printOperations();
    printTrampolines();
    printScaling();
    printMemory();
    printLoads();
}

void writeJson() {
    Json out;
    out["build"] = CSX_BUILD_TYPE;
    out["quick"] = options.quick;
    // An explicit object gives {} when no source was named. A folder given twice keeps the hash
    // given last.
    Json sources = Json::object();
    for (const auto& source : options.sources)
        sources[source.first] = source.second;
    out["sources"] = sources;
    out["processor"] = options.processor;
    out["unit"] = "ns per call";
    out["ratios"] = "median of paired ratios over interleaved rounds; low and high: their 10th and "
                    "90th percentiles";
    out["baseline"] =
        "the typical placement: in each round the median of the baseline's placements";
    out["placements"] = PLACEMENTS;
    out["placements_are"] = "each placement over the typical one, median over the rounds; the band "
                            "runs from the least to the greatest";
    // With a ratio of 1.10 to 1.20 and a band of 0.98 to 1.02, low is 1.10 / 1.02 - 1 = 0.078 and
    // high is 1.20 / 0.98 - 1 = 0.224, a measured cost. A ratio low of 1.01 would give about
    // -0.01, which the placements alone could explain.
    out["verdict_is"] = "csx's cost as a share of the baseline: low = ratio low / band high - 1, "
                        "high = ratio high / band low - 1; measured when low > 0";
    out["machine"] = machineJson();
    out["warm_up_rounds"] = WARM_UP_ROUNDS;
    out["clock_read_ns"] = rounded(ns(clockCost()), 1);
    out["operations"] = rows(results.operations, operationJson);
    out["trampolines"] = rows(results.trampolines, trampolineJson);
    out["scaling"] = rows(results.scaling, scaleJson);
    out["memory"] = rows(results.memory, memoryJson);
    // Binary mode keeps the line ends as single newlines on Windows. An existing file of that name
    // is replaced.
    FILE* file = std::fopen(options.json.c_str(), "wb");
    if (!file) {
        // Failing to open the file loses only the JSON: main has printed the tables by then, and
        // no status goes back to it.
        std::fprintf(stderr, "cannot write %s\n", options.json.c_str());
        return;
    }
    std::string text = out.dump(2) + "\n";
    std::fputs(text.c_str(), file);
    std::fclose(file);
    std::printf("\nJSON written to %s\n", options.json.c_str());
}

} // namespace bench
