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

// csx timed against the placements of its baseline (the same runtime calls
// made directly; for CSSTRUCT and CSEXTRACT the lean algorithm with csx's
// checks) and, for those two, against the lean algorithm alone.
struct Timed : Placed {
    double lean = 0; // median seconds per call
    Spread ratioLean;
};
// Where the samplers of a comparison stand: csx first, then the placements of
// its baseline, then whatever else the comparison times.
enum : size_t { AT_CSX = 0, AT_PLACED = 1, AT_REST = 1 + PLACEMENTS };
// csx at AT_CSX against the placements from AT_PLACED (and lean when given).
Timed timedOf(const Rounds& times, size_t figure, long leanAt = -1);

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

// A trampoline against its runtime calls made directly (the baseline, at each
// placement), one bare __conCall and a plain C call.
struct Trampoline {
    std::string name;
    Placed time;
    double bare = 0, plain = 0; // median seconds per call
    Spread ratioBare, ratioPlain;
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

// The host's load averages (1, 5 and 15 minutes) and its running/all tasks,
// as /proc/loadavg gives them; known false where it cannot be read.
struct Load {
    std::string when;
    bool known = false;
    double one = 0, five = 0, fifteen = 0;
    std::string running;
};

struct Results {
    std::vector<Load> loads;
    std::vector<Figure> operations;
    std::vector<Trampoline> trampolines;
    std::vector<Scale> scaling;
    std::vector<Memory> memory;
};
extern Results results;

// Notes the load averages now, as the start of the part named when.
void noteLoad(const char* when);
// The processors the system reports.
unsigned long processors();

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
