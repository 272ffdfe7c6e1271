// csx_bench: each csx operation timed against a baseline that makes the same
// runtime calls with none of the library's logic, CSSTRUCT and CSEXTRACT also
// against their lean algorithm and the price of each check, every comparison
// against the spread of its baseline's placements; how building and extracting scale with the
// member count; and the process's private memory over a million build/extract cycles and a million
// callbacks. Figures go to stdout as tables and to a JSON file; nothing here is asserted. Run it
// with scripts/bench.sh.
#include <cstdio>
#include <cstring>

#include "bench/library.h"
#include "bench/results.h"

namespace bench {

Options options;
Results results;

long scaled(long full, long quick) {
    return options.quick ? quick : full;
}

Timed timedOf(const Rounds& times, size_t figure, long leanAt) {
    Timed t;
    static_cast<Placed&>(t) = placedOf(times, figure, AT_CSX, AT_PLACED);
    if (leanAt >= 0) {
        size_t lean = static_cast<size_t>(leanAt);
        t.lean = medianOf(times, lean, figure);
        t.ratioLean = pairedRatio(times, AT_CSX, lean, figure);
    }
    return t;
}

namespace {

// --source FOLDER=HASH
bool addSource(const char* text) {
    const char* equals = std::strchr(text, '=');
    if (!equals || equals == text)
        return false;
    options.sources.emplace_back(std::string(text, equals), std::string(equals + 1));
    return true;
}

bool parse(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick"))
            options.quick = true;
        else if (!std::strcmp(argv[i], "--json") && i + 1 < argc)
            options.json = argv[++i];
        else if (!std::strcmp(argv[i], "--source") && i + 1 < argc && addSource(argv[i + 1]))
            ++i;
        else if (!std::strcmp(argv[i], "--processor") && i + 1 < argc)
            options.processor = argv[++i];
        else
            return false;
    }
    return true;
}

void part(const char* name) {
    noteLoad(name);
    std::printf("%s ...\n", name);
    std::fflush(stdout);
}

} // namespace

} // namespace bench

int main(int argc, char** argv) {
    using namespace bench;
    if (!parse(argc, argv)) {
        std::fprintf(stderr, "usage: csx_bench [--quick] [--json FILE] [--source FOLDER=HASH]... "
                             "[--processor NAME]\n");
        return 2;
    }
    if (!loadLibrary()) {
        std::fprintf(stderr, "csx.dll cannot be loaded\n");
        return 1;
    }
    xhRegisterFunction(CALLBACK_NAME, callbackFunction, nullptr);
    clockCost(); // measured once, before any block is timed
    std::printf("csx benchmark (%s build%s)\n", CSX_BUILD_TYPE, options.quick ? ", quick" : "");
    part("operations");
    measureStructures();
    measureOperations();
    part("trampolines");
    measureTrampolines();
    part("scaling");
    measureScaling();
    part("memory");
    measureMemory();
    noteLoad("end");
    printTables();
    writeJson();
    XhCounts c = xh::counts();
    if (c.faults || c.errors)
        std::printf("runtime faults %ld, errors %ld\n", c.faults, c.errors);
    return 0;
}
