// CSSTRUCT and CSEXTRACT for each member kind, timed against the lean
// algorithm, the lean algorithm with each of csx's checks, and with all of
// them (the baseline, which makes csx's calls) at every placement; and the
// calls each makes.
#include <algorithm>
#include <cstdio>

#include "bench/library.h"
#include "bench/results.h"
#include "standin/trace_roles.h"

namespace bench {

namespace {

// Builds a descriptor of n members of one kind with add, then takes every
// member back with take: seconds spent in each, and (when seen is given)
// their calls and results.
struct Flow {
    double build = 0, extract = 0;
};

List& pass(List& l, Kind kind, ContainerHandle value) {
    return byReference(kind) ? l.variable(value) : l.value(value);
}

Flow flow(Kind kind, long n, XhOperation add, XhOperation take, Seen* built = nullptr,
          Seen* taken = nullptr) {
    ContainerHandle descriptor = newDescriptor(n);
    ContainerHandle value = memberValue(kind);
    Flow t;
    {
        List l;
        pass(l.value(descriptor), kind, value);
        if (built) {
            built->calls = xh::tracedCalls([&] {
                for (long i = 0; i < n; ++i)
                    l.run(add);
            });
            built->results = l.result();
        } else {
            double start = now();
            for (long i = 0; i < n; ++i)
                l.run(add);
            t.build = elapsedSince(start);
        }
    }
    {
        List l;
        l.value(descriptor);
        if (taken) {
            for (long i = 0; i < n; ++i) {
                std::string calls = xh::tracedCalls([&] { l.run(take); });
                taken->calls += (i ? " " : "") + calls;
                taken->each.push_back(countCalls(calls));
                taken->results += l.result() + " ";
            }
        } else {
            double start = now();
            for (long i = 0; i < n; ++i)
                l.run(take);
            t.extract = elapsedSince(start);
        }
    }
    __conRelease(value);
    __conRelease(descriptor);
    return t;
}

const long STRUCT_MEMBERS = 16;

// The variants timed for one kind, in the order of the samplers.
const size_t CSX = AT_CSX, CHECKED = AT_PLACED, LEAN = AT_REST, WITH_CHECK = AT_REST + 1;

struct Pair {
    XhOperation add, take;
};

std::vector<Pair> pairsOf(Kind kind) {
    Variants s = structVariants(kind), e = extractVariants(kind);
    std::vector<Pair> pairs = {{csx.add, csx.extract}};
    for (int p = 0; p < PLACEMENTS; ++p)
        pairs.push_back({s.checked[p], e.checked[p]});
    pairs.push_back({s.lean, e.lean});
    // An operation with fewer checks times its lean algorithm in the pairs
    // past its own.
    for (size_t c = 0; c < std::max(s.withCheck.size(), e.withCheck.size()); ++c)
        pairs.push_back({c < s.withCheck.size() ? s.withCheck[c] : s.lean,
                         c < e.withCheck.size() ? e.withCheck[c] : e.lean});
    return pairs;
}

// The calls of every pair, per call: [pair][0 build, 1 extract].
std::vector<std::vector<Seen>> traces(Kind kind, const std::vector<Pair>& pairs) {
    std::vector<std::vector<Seen>> seen(pairs.size(), std::vector<Seen>(2));
    for (size_t p = 0; p < pairs.size(); ++p)
        flow(kind, STRUCT_MEMBERS, pairs[p].add, pairs[p].take, &seen[p][0], &seen[p][1]);
    return seen;
}

double callsPerMember(const Seen& seen) {
    return static_cast<double>(countCalls(seen.calls)) / STRUCT_MEMBERS;
}

Figure figureOf(const std::string& name, const Rounds& times, size_t i,
                const std::vector<std::vector<Seen>>& seen, const char* const* checkNames,
                int checks) {
    Figure f;
    f.name = name;
    f.time = timedOf(times, i, LEAN);
    f.hasLean = true;
    f.samples = static_cast<long>(times[CSX].size());
    f.calls = callsPerMember(seen[CSX][i]);
    f.baselineCalls = callsPerMember(seen[CHECKED][i]);
    f.leanCalls = callsPerMember(seen[LEAN][i]);
    const size_t sides[3] = {CSX, CHECKED, LEAN};
    for (size_t side = 0; side < 3; ++side)
        f.eachCall[side] = seen[sides[side]][i].each;
    for (int c = 0; c < checks; ++c)
        f.checks.push_back({checkNames[c], callsPerMember(seen[WITH_CHECK + c][i]) - f.leanCalls,
                            pairedDifference(times, WITH_CHECK + c, LEAN, i)});
    f.sameCalls = seen[CSX][i].calls == seen[CHECKED][i].calls;
    f.sameResult = true;
    for (const auto& s : seen)
        f.sameResult = f.sameResult && s[i].results == seen[CSX][i].results;
    if (!f.sameCalls)
        std::printf("%s: the baseline's calls differ\n  csx:      %.600s\n  baseline: %.600s\n",
                    name.c_str(), seen[CSX][i].calls.c_str(), seen[CHECKED][i].calls.c_str());
    return f;
}

} // namespace

std::vector<double> flowSample(Kind kind, long n, long calls, XhOperation add, XhOperation take) {
    long descriptors = std::max(1L, calls / n);
    Flow sum;
    for (long d = 0; d < descriptors; ++d) {
        Flow t = flow(kind, n, add, take);
        sum.build += t.build;
        sum.extract += t.extract;
    }
    double per = static_cast<double>(descriptors * n);
    return {sum.build / per, sum.extract / per};
}

void measureStructures() {
    for (int k = 0; k < KINDS; ++k) {
        Kind kind = static_cast<Kind>(k);
        std::vector<Pair> pairs = pairsOf(kind);
        std::vector<std::vector<Seen>> seen = traces(kind, pairs);
        // A block is one descriptor built and taken back.
        std::vector<Sampler> samplers;
        for (const Pair& p : pairs)
            samplers.push_back(
                [=] { return flowSample(kind, STRUCT_MEMBERS, STRUCT_MEMBERS, p.add, p.take); });
        Rounds times = interleave(samplers, scaled(31, 5), scaled(1000, 200) / STRUCT_MEMBERS);
        std::string kindText = kindName(kind);
        results.operations.push_back(
            figureOf("CSSTRUCT " + kindText, times, 0, seen, STRUCT_CHECK_NAMES, STRUCT_CHECKS));
        results.operations.push_back(
            figureOf("CSEXTRACT " + kindText, times, 1, seen, EXTRACT_CHECK_NAMES, EXTRACT_CHECKS));
    }
}

} // namespace bench
