// What a run records, the options it runs with, and the parts of a run, each
// in a file of its own: the structure operations, the other operations, the
// trampolines, scaling, memory, and the report of it all.
#ifndef CSX_BENCH_RESULTS_H
#define CSX_BENCH_RESULTS_H

#include <string>
#include <utility>
#include <vector>

#include "bench/bench.h"
#include "bench/rounds.h"
#include "standin/xpphost.h"

namespace bench {

struct Options {
    bool quick = false;
    std::string json = "results.json";
    // The tree hash of each source folder the run was made from, by folder.
    std::vector<std::pair<std::string, std::string>> sources;
    // The processor the run was made on, as the host names it: the readers'
    // ratios depend on how costly its control-word loads are.
    std::string processor = "not given";
};
extern Options options;
// full, or quick in a quick run.
long scaled(long full, long quick);

// csx timed against its baseline (the same runtime calls made directly) and,
// for CSSTRUCT and CSEXTRACT, the lean algorithm; the control is the
// baseline's placed copy against the baseline, in the same rounds.
struct Timed {
    double csx = 0, baseline = 0, lean = 0; // median seconds per call
    Spread ratio, ratioLean, control;
    bool resolved() const { return bench::resolved(control); }
};
// Variants csx, baseline, control (and lean when given) at those places in times.
Timed timedOf(const Rounds& times, size_t figure, size_t csxAt, size_t baselineAt, size_t controlAt,
              long leanAt = -1);

// What one check costs: its runtime calls per call and its time, the lean
// algorithm with the check against the lean algorithm alone.
struct Price {
    std::string name;
    double calls = 0;
    Spread seconds;
};

struct Figure {
    std::string name;
    Timed time;
    bool hasLean = false;
    std::vector<Price> checks;
    long samples = 0;
    double calls = 0, baselineCalls = 0, leanCalls = 0; // runtime calls per call
    // CSEXTRACT: the calls of csx, the baseline and lean for each member in turn.
    std::vector<long> eachCall[3];
    bool sameCalls = false, sameResult = false;
};

struct Trampoline {
    std::string name;
    double trampoline = 0, direct = 0, bare = 0, plain = 0; // median seconds per call
    Spread ratioDirect, ratioBare, ratioPlain, control;     // control: direct's copy over direct
    long samples = 0;
    double calls = 0;
    bool sameCalls = false, sameResult = false;
};

struct Scale {
    long members = 0;
    long samples = 0;
    Timed build, extract;                                 // seconds per member
    double arrayGet = 0, handleLookup = 0, imageTrip = 0; // seconds per call
};

struct Memory {
    std::string name;
    long cycles = 0;
    double seconds = 0;
    unsigned long long before = 0, after = 0;                   // private bytes
    unsigned long long committedBefore = 0, committedAfter = 0; // committed private pages
    unsigned long handlesIssued = 0;
    XhCounts countsBefore{}, countsAfter{};
};

struct Results {
    std::vector<Figure> operations;
    std::vector<Trampoline> trampolines;
    std::vector<Scale> scaling;
    std::vector<Memory> memory;
};
extern Results results;

// The parts of a run, in the order main makes them.
void measureStructures();
void measureOperations();
void measureTrampolines();
void measureScaling();
void measureMemory();
void printTables();
void writeJson();

// CSSTRUCT of n members of one kind, then CSEXTRACT of them all: seconds
// per call of each, over about calls calls.
std::vector<double> flowSample(Kind kind, long n, long calls, XhOperation add, XhOperation take);

} // namespace bench

#endif
