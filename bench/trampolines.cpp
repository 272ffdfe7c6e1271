// The trampolines of CSCALLBACK called from C, against their runtime calls
// made directly (the direct function at every placement), one bare __conCall
// on prepared containers, and a plain C call.
#include <cstdio>
#include <functional>

#include "bench/library.h"
#include "bench/results.h"
#include "standin/trace_roles.h"

namespace bench {

namespace {

using Way = std::function<unsigned long(unsigned long)>;

// The ways of making one call: through the trampoline, its runtime calls
// made directly at each placement, __conCall alone on prepared containers,
// plain C.
struct Ways {
    Way trampoline;
    // Needs PLACEMENTS entries: placedOf reads that many samplers in a row, and entry 0 also
    // serves for the call trace.
    std::vector<Way> direct;
    Way bare, plain;
};

// Positions in the samplers vector of measureTrampoline, so they hold only while bare and then
// plain are pushed after the direct ways.
const size_t BARE = AT_REST, PLAIN = AT_REST + 1;

// Traces the trampoline and the first direct way once each, outside the timing and with the same
// argument, so that calls and results can be compared. Then it times all the ways in shared rounds
// and appends one row to results. A difference in the calls is printed and recorded, but the
// timing still goes ahead.
void measureTrampoline(const std::string& name, const Ways& ways) {
    Trampoline t;
    t.name = name;
    unsigned long gotTrampoline = 0, gotDirect = 0;
    std::string a = xh::tracedCalls([&] { gotTrampoline = ways.trampoline(5); });
    std::string b = xh::tracedCalls([&] { gotDirect = ways.direct[0](5); });
    t.calls = static_cast<double>(countCalls(a));
    t.sameCalls = a == b;
    t.sameResult = gotTrampoline == gotDirect;
    if (!t.sameCalls)
        std::printf("%s: the direct calls differ\n  trampoline: %s\n  direct:     %s\n",
                    name.c_str(), a.c_str(), b.c_str());
    // 100 rounds trips a block, count a round.
    long count = scaled(10000, 5000), block = 100;
    t.samples = scaled(31, 5);
    // Each result is stored in a volatile, so the compiler cannot drop a call whose value nobody
    // reads.
    volatile unsigned long sink = 0;
    // Every way, plain C included, is called through std::function, so that cost sits on both
    // sides of each ratio. The sampler copies its way but refers to block and sink, and so must
    // not outlive this function.
    auto sampler = [&](const Way& way) {
        return [&, way] {
            return std::vector<double>{
                perCall(block, [&](long i) { sink = way(static_cast<unsigned long>(i)); })};
        };
    };
    std::vector<Sampler> samplers = {sampler(ways.trampoline)};
    for (const Way& direct : ways.direct)
        samplers.push_back(sampler(direct));
    samplers.push_back(sampler(ways.bare));
    samplers.push_back(sampler(ways.plain));
    Rounds times = interleave(samplers, t.samples, count / block);
    (void)sink;
    t.time = placedOf(times, 0, AT_CSX, AT_PLACED);
    t.bare = medianOf(times, BARE, 0);
    t.plain = medianOf(times, PLAIN, 0);
    // Paired round by round, so these medians need not equal the quotient of the separate medians
    // above.
    t.ratioBare = pairedRatio(times, AT_CSX, BARE, 0);
    t.ratioPlain = pairedRatio(times, AT_CSX, PLAIN, 0);
    results.trampolines.push_back(t);
}

// A direct function at every placement, each made a way of calling.
template <typename Function, typename Make>
std::vector<Way> placed(Function const (&each)[PLACEMENTS], Make make) {
    // The array length is part of the parameter type: a table with another number of placements
    // does not compile.
    std::vector<Way> ways;
    for (Function f : each)
        ways.push_back(make(f));
    return ways;
}

// Prepared containers for the bare __conCall, made once.
struct Prepared {
    ContainerHandle result = __conNew(0);
    std::vector<ContainerHandle> args;
    // A copy of a Prepared would release the same handles a second time, so the lambdas below take
    // it by reference.
    ~Prepared() {
        __conRelease(result);
        for (ContainerHandle h : args)
            __conRelease(h);
    }
};

} // namespace

void measureTrampolines() {
    // The table in callbacks/trampolines.cpp gives 401 for CallbackUlong1, 410 for CallbackUlong10
    // and 200 for CallbackShort3. The casts check nothing, so code and function type must be
    // changed together.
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
        // Lives to the end of this block, after measureTrampoline has run its last sampler; only
        // then are the containers released.
        Prepared p;
        p.args.push_back(__conPutND(0, 5));
        auto direct = [](Ulong1 f) -> Way { return [f](unsigned long i) { return f(i); }; };
        measureTrampoline("CallbackUlong1",
                          {[&](unsigned long i) { return ulong1(i); }, placed(d.ulong1, direct),
                           [&](unsigned long) {
                               // What comes back is the status of __conCall, not the function's
                               // value; it only feeds the sink. The same containers serve every
                               // call, which leaves their making and releasing out of this time.
                               return static_cast<unsigned long>(
                                   __conCall(p.result, CALLBACK_NAME, 1, p.args[0]));
                           },
                           [](unsigned long i) { return plain1(i); }});
    }
    {
        Prepared p;
        // All ten hold 5, while the other ways pass i and 2 to 10: the bare call matches the
        // number of arguments, not their values.
        for (int i = 0; i < 10; ++i)
            p.args.push_back(__conPutND(0, 5));
        auto& h = p.args;
        auto direct = [](Ulong10 f) -> Way {
            return [f](unsigned long i) { return f(i, 2, 3, 4, 5, 6, 7, 8, 9, 10); };
        };
        measureTrampoline("CallbackUlong10",
                          {[&](unsigned long i) { return ulong10(i, 2, 3, 4, 5, 6, 7, 8, 9, 10); },
                           placed(d.ulong10, direct),
                           [&](unsigned long) {
                               return static_cast<unsigned long>(
                                   __conCall(p.result, CALLBACK_NAME, 10, h[0], h[1], h[2], h[3],
                                             h[4], h[5], h[6], h[7], h[8], h[9]));
                           },
                           [](unsigned long i) { return plain10(i, 2, 3, 4, 5, 6, 7, 8, 9, 10); }});
    }
    {
        Prepared p;
        // Two whole numbers and a string, the same kinds of container that CallbackShort3 wraps
        // its arguments in.
        p.args = {__conPutNL(0, 5), __conPutNL(0, 7), __conPutC(0, word)};
        auto& h = p.args;
        auto direct = [](Short3 f) -> Way {
            return [f](unsigned long i) {
                // i is 5 in the trace and 0 to 99 in a timed block, so it fits a short. A negative
                // result wraps on widening, -1 to 4294967295, the same way for the trampoline, so
                // the two stay comparable.
                return static_cast<unsigned long>(f(static_cast<short>(i), 7, word));
            };
        };
        measureTrampoline(
            "CallbackShort3",
            {[&](unsigned long i) {
                 return static_cast<unsigned long>(short3(static_cast<short>(i), 7, word));
             },
             placed(d.short3, direct),
             [&](unsigned long) {
                 return static_cast<unsigned long>(
                     __conCall(p.result, CALLBACK_NAME, 3, h[0], h[1], h[2]));
             },
             [](unsigned long i) {
                 // This lambda captures nothing and can still use plain3 and word because both are
                 // static.
                 return static_cast<unsigned long>(plain3(static_cast<short>(i), 7, word));
             }});
    }
}

} // namespace bench
