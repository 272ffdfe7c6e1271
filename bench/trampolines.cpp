// The trampolines of CSCALLBACK called from C, against their runtime calls
// made directly (with the direct function's placed copy as the control), one
// bare __conCall on prepared containers, and a plain C call.
#include <cstdio>
#include <functional>

#include "bench/library.h"
#include "bench/results.h"
#include "standin/trace_roles.h"

namespace bench {

namespace {

using Way = std::function<unsigned long(unsigned long)>;

// The ways of making one call: through the trampoline, its runtime calls
// made directly and their placed copy, __conCall alone on prepared
// containers, plain C.
struct Ways {
    Way trampoline, direct, control, bare, plain;
};

enum { TRAMPOLINE, DIRECT, CONTROL, BARE, PLAIN };

void measureTrampoline(const std::string& name, const Ways& ways) {
    Trampoline t;
    t.name = name;
    unsigned long gotTrampoline = 0, gotDirect = 0;
    std::string a = xh::tracedCalls([&] { gotTrampoline = ways.trampoline(5); });
    std::string b = xh::tracedCalls([&] { gotDirect = ways.direct(5); });
    t.calls = static_cast<double>(countCalls(a));
    t.sameCalls = a == b;
    t.sameResult = gotTrampoline == gotDirect;
    if (!t.sameCalls)
        std::printf("%s: the direct calls differ\n  trampoline: %s\n  direct:     %s\n",
                    name.c_str(), a.c_str(), b.c_str());
    // 100 rounds trips a block, count a round.
    long count = scaled(20000, 5000), block = 100;
    t.samples = scaled(31, 5);
    volatile unsigned long sink = 0;
    auto sampler = [&](const Way& way) {
        return [&, way] {
            return std::vector<double>{
                perCall(block, [&](long i) { sink = way(static_cast<unsigned long>(i)); })};
        };
    };
    Rounds times = interleave({sampler(ways.trampoline), sampler(ways.direct),
                               sampler(ways.control), sampler(ways.bare), sampler(ways.plain)},
                              t.samples, count / block);
    (void)sink;
    t.trampoline = medianOf(times, TRAMPOLINE, 0);
    t.direct = medianOf(times, DIRECT, 0);
    t.bare = medianOf(times, BARE, 0);
    t.plain = medianOf(times, PLAIN, 0);
    t.ratioDirect = pairedRatio(times, TRAMPOLINE, DIRECT, 0);
    t.ratioBare = pairedRatio(times, TRAMPOLINE, BARE, 0);
    t.ratioPlain = pairedRatio(times, TRAMPOLINE, PLAIN, 0);
    t.control = pairedRatio(times, CONTROL, DIRECT, 0);
    results.trampolines.push_back(t);
}

// Prepared containers for the bare __conCall, made once.
struct Prepared {
    ContainerHandle result = __conNew(0);
    std::vector<ContainerHandle> args;
    ~Prepared() {
        __conRelease(result);
        for (ContainerHandle h : args)
            __conRelease(h);
    }
};

} // namespace

void measureTrampolines() {
    auto ulong1 = reinterpret_cast<Ulong1>(selectCallback(401));
    auto ulong10 = reinterpret_cast<Ulong10>(selectCallback(410));
    auto short3 = reinterpret_cast<Short3>(selectCallback(200));
    const Directs d = directs();
    // volatile pointers: the plain C calls stay real calls.
    static Ulong1 volatile plain1 = ulong1Plain;
    static Ulong10 volatile plain10 = ulong10Plain;
    static Short3 volatile plain3 = short3Plain;
    static const char word[] = "abc";
    {
        Prepared p;
        p.args.push_back(__conPutND(0, 5));
        auto direct = [](Ulong1 f) { return [f](unsigned long i) { return f(i); }; };
        measureTrampoline("CallbackUlong1", {[&](unsigned long i) { return ulong1(i); },
                                             direct(d.ulong1[0]), direct(d.ulong1[1]),
                                             [&](unsigned long) {
                                                 return static_cast<unsigned long>(__conCall(
                                                     p.result, CALLBACK_NAME, 1, p.args[0]));
                                             },
                                             [](unsigned long i) { return plain1(i); }});
    }
    {
        Prepared p;
        for (int i = 0; i < 10; ++i)
            p.args.push_back(__conPutND(0, 5));
        auto& h = p.args;
        auto direct = [](Ulong10 f) {
            return [f](unsigned long i) { return f(i, 2, 3, 4, 5, 6, 7, 8, 9, 10); };
        };
        measureTrampoline("CallbackUlong10",
                          {[&](unsigned long i) { return ulong10(i, 2, 3, 4, 5, 6, 7, 8, 9, 10); },
                           direct(d.ulong10[0]), direct(d.ulong10[1]),
                           [&](unsigned long) {
                               return static_cast<unsigned long>(
                                   __conCall(p.result, CALLBACK_NAME, 10, h[0], h[1], h[2], h[3],
                                             h[4], h[5], h[6], h[7], h[8], h[9]));
                           },
                           [](unsigned long i) { return plain10(i, 2, 3, 4, 5, 6, 7, 8, 9, 10); }});
    }
    {
        Prepared p;
        p.args = {__conPutNL(0, 5), __conPutNL(0, 7), __conPutC(0, word)};
        auto& h = p.args;
        auto direct = [](Short3 f) {
            return [f](unsigned long i) {
                return static_cast<unsigned long>(f(static_cast<short>(i), 7, word));
            };
        };
        measureTrampoline(
            "CallbackShort3",
            {[&](unsigned long i) {
                 return static_cast<unsigned long>(short3(static_cast<short>(i), 7, word));
             },
             direct(d.short3[0]), direct(d.short3[1]),
             [&](unsigned long) {
                 return static_cast<unsigned long>(
                     __conCall(p.result, CALLBACK_NAME, 3, h[0], h[1], h[2]));
             },
             [](unsigned long i) {
                 return static_cast<unsigned long>(plain3(static_cast<short>(i), 7, word));
             }});
    }
}

} // namespace bench
