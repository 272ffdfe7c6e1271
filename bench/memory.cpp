// The process's private memory over a million build/extract cycles and a
// million callbacks, read after a warm-up and after the run.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>

#include "bench/library.h"
#include "bench/results.h"

namespace bench {

namespace {

// The process's private bytes as Windows counts them. Wine leaves PrivateUsage
// 0 but keeps PagefileUsage, which Windows sets to the same commit charge.
unsigned long long privateBytes() {
    PROCESS_MEMORY_COUNTERS_EX c{};
    c.cb = sizeof c;
    K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&c),
                            sizeof c);
    return c.PrivateUsage ? c.PrivateUsage : c.PagefileUsage;
}

// The committed private pages of the address space, counted page by page.
unsigned long long committedPrivate() {
    unsigned long long sum = 0;
    MEMORY_BASIC_INFORMATION m;
    const char* at = nullptr;
    while (VirtualQuery(at, &m, sizeof m) == sizeof m) {
        if (m.State == MEM_COMMIT && m.Type == MEM_PRIVATE)
            sum += m.RegionSize;
        const char* next = static_cast<const char*>(m.BaseAddress) + m.RegionSize;
        if (next <= at)
            break;
        at = next;
    }
    return sum;
}

// The runtime takes every handle from one counter: the next one tells how
// many were issued.
unsigned long nextHandle() {
    ContainerHandle h = __conNew(0);
    __conRelease(h);
    return h;
}

// CSINIT(2), CSSTRUCT of a numeric and a character variable by reference,
// CSACCESS, and CSEXTRACT of both: every kind of holder made and given back.
void buildExtractCycle(ContainerHandle number, ContainerHandle string) {
    ContainerHandle descriptor = newDescriptor(2);
    {
        List l;
        l.value(descriptor).variable(number);
        l.run(csx.add);
    }
    {
        List l;
        l.value(descriptor).variable(string);
        l.run(csx.add);
        l.run(csx.access);
    }
    {
        List l;
        l.value(descriptor);
        l.run(csx.extract);
        l.run(csx.extract);
    }
    __conRelease(descriptor);
}

template <typename Body> void measureCycles(const std::string& name, long cycles, Body body) {
    Memory m;
    m.name = name;
    m.cycles = cycles;
    for (long i = 0; i < std::min(cycles, 10000L); ++i)
        body();
    m.before = privateBytes();
    m.committedBefore = committedPrivate();
    m.countsBefore = xh::counts();
    unsigned long first = nextHandle();
    double start = now();
    for (long i = 0; i < cycles; ++i)
        body();
    m.seconds = now() - start;
    m.handlesIssued = nextHandle() - first - 1;
    m.after = privateBytes();
    m.committedAfter = committedPrivate();
    m.countsAfter = xh::counts();
    results.memory.push_back(m);
    std::printf("  %s: %.1f s\n", name.c_str(), m.seconds);
    std::fflush(stdout);
}

} // namespace

void measureMemory() {
    long cycles = scaled(1000000, 20000);
    ContainerHandle number = __conPutNL(0, 7);
    ContainerHandle string = __conPutCL(0, "abcdefgh", 8);
    measureCycles("build/extract cycles", cycles, [&] { buildExtractCycle(number, string); });
    __conRelease(number);
    __conRelease(string);
    auto ulong1 = reinterpret_cast<Ulong1>(selectCallback(401));
    volatile unsigned long sink = 0;
    measureCycles("CallbackUlong1 calls", cycles, [&] { sink = ulong1(5); });
    (void)sink;
}

} // namespace bench
