// csx_bench: each csx operation timed against a baseline that makes the same
// runtime calls with none of the library's logic (and CSSTRUCT and CSEXTRACT
// also against their bare algorithm, without the refusal tests), the runtime
// calls each makes, how building and extracting scale with the member count, and the
// process's private memory over a million build/extract cycles and a million
// callbacks. Figures go to stdout as tables and to a JSON file; nothing here
// is asserted. Run it with scripts/bench.sh.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench.h"

using namespace bench;

namespace {

// ---------------------------------------------------------------- the clock

double tickSeconds() {
    static const double seconds = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return 1.0 / static_cast<double>(f.QuadPart);
    }();
    return seconds;
}

double now() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * tickSeconds();
}

// The value below which the share q of v lies, between neighbours.
double quantile(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    double at = q * static_cast<double>(v.size() - 1);
    size_t below = static_cast<size_t>(at);
    size_t above = std::min(below + 1, v.size() - 1);
    return v[below] + (at - static_cast<double>(below)) * (v[above] - v[below]);
}

double median(const std::vector<double>& v) {
    return quantile(v, 0.5);
}

// A ratio as the median of paired ratios; its spread, from the 10th to the 90th
// percentile, holds 80% of them: wide enough that a rerun's median lands in it.
struct Ratio {
    double median = 0, low = 0, high = 0;
};

Ratio ratioOf(const std::vector<double>& ratios) {
    return {median(ratios), quantile(ratios, 0.1), quantile(ratios, 0.9)};
}

// -------------------------------------------------------- the library's side

struct Library {
    XhOperation init, add, access, extract, stringof, byteof, expointer, dereference, evalPtrArray,
        cscallback;
};
Library csx;

XhOperation exported(HMODULE module, const char* name) {
    auto op = reinterpret_cast<XhOperation>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (!op) {
        std::fprintf(stderr, "csx.dll does not export %s\n", name);
        std::exit(1);
    }
    return op;
}

bool loadLibrary() {
    HMODULE module = LoadLibraryA("csx.dll");
    if (!module)
        return false;
    csx = {exported(module, "CSINIT"),         exported(module, "CSSTRUCT"),
           exported(module, "CSACCESS"),       exported(module, "CSEXTRACT"),
           exported(module, "STRINGOF"),       exported(module, "BYTEOF"),
           exported(module, "CSEXPOINTER"),    exported(module, "CSDEREFERENCE"),
           exported(module, "CSEVALPTRARRAY"), exported(module, "CSCALLBACK")};
    return true;
}

// A parameter list of values (by value) and variables (by reference).
struct List {
    XppParamList list = xhListNew();
    List() = default;
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List() { xhListFree(list); }
    List& value(ContainerHandle h) {
        xhListAdd(list, h);
        return *this;
    }
    List& owned(ContainerHandle h) {
        xhListAdd(list, h);
        __conRelease(h);
        return *this;
    }
    List& variable(ContainerHandle h) {
        xhListAddRef(list, h);
        return *this;
    }
    void run(XhOperation op) const { xhListCallAddress(list, op); }
    std::string result() const {
        xh::Value r(xhListResult(list));
        return r.text();
    }
};

ContainerHandle newDescriptor(long members) {
    List l;
    l.owned(__conPutNL(0, members));
    l.run(csx.init);
    return xhListResult(l.list);
}

// A descriptor filled with n numeric members by value: nothing to give back.
ContainerHandle fullDescriptor(long n) {
    ContainerHandle descriptor = newDescriptor(n);
    List l;
    l.value(descriptor).owned(memberValue(NUMERIC));
    for (long i = 0; i < n; ++i)
        l.run(csx.add);
    return descriptor;
}

// What the runtime saw of one body: its calls, and what it handed back.
struct Seen {
    std::string calls;
    std::string results;
};

long countCalls(const std::string& trace) {
    return trace.empty() ? 0 : 1 + static_cast<long>(std::count(trace.begin(), trace.end(), ' '));
}

// --------------------------------------------------------------- the figures

struct Figure {
    std::string name;
    double op = 0, base = 0, bare = 0; // median seconds per call
    Ratio ratio, ratioBare;            // op over base and over bare, round by round
    long samples = 0;
    double callsOp = 0, callsBase = 0, callsBare = 0; // runtime calls per call
    bool hasBare = false;
    bool sameCalls = false, sameResult = false;
};
std::vector<Figure> figures;

struct Options {
    bool quick = false;
    std::string json = "results.json";
};
Options options;

long scaled(long full, long quick) {
    return options.quick ? quick : full;
}

std::vector<double> column(const std::vector<std::vector<double>>& rows, size_t i) {
    std::vector<double> c;
    for (const auto& r : rows)
        c.push_back(r[i]);
    return c;
}

// A sample: seconds per call of one or more figures.
using Sampler = std::function<std::vector<double>()>;
// times[k][round][figure]: what sampler k gave in each round.
using Rounds = std::vector<std::vector<std::vector<double>>>;

// Runs every sampler once per round, the order rotated from round to round,
// so a change in the machine's speed falls on all of them alike. Each runs
// once first, unrecorded, to warm up.
Rounds interleave(const std::vector<Sampler>& samplers, long rounds) {
    size_t n = samplers.size();
    Rounds times(n);
    for (const Sampler& sampler : samplers)
        sampler();
    for (long r = 0; r < rounds; ++r)
        for (size_t i = 0; i < n; ++i) {
            size_t k = (i + static_cast<size_t>(r)) % n;
            times[k].push_back(samplers[k]());
        }
    return times;
}

double medianOf(const Rounds& times, size_t k, size_t figure) {
    return median(column(times[k], figure));
}

// Sampler a's time over sampler b's, round by round: each pair ran side by
// side, so drift between rounds cancels out.
Ratio pairedRatio(const Rounds& times, size_t a, size_t b, size_t figure) {
    std::vector<double> ratios;
    for (size_t r = 0; r < times[a].size(); ++r)
        ratios.push_back(times[a][r][figure] / times[b][r][figure]);
    return ratioOf(ratios);
}

// ------------------------------------------------ CSSTRUCT and CSEXTRACT

// Builds a descriptor of n members of one kind with add, then takes every
// member back with take: seconds spent in each, and (when seen is given)
// their calls and results.
struct Flow {
    double build = 0, extract = 0;
};
Flow flow(Kind kind, long n, XhOperation add, XhOperation take, Seen* built = nullptr,
          Seen* taken = nullptr) {
    ContainerHandle descriptor = newDescriptor(n);
    ContainerHandle value = memberValue(kind);
    Flow t;
    {
        List l;
        l.value(descriptor);
        if (byReference(kind))
            l.variable(value);
        else
            l.value(value);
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
            t.build = now() - start;
        }
    }
    {
        List l;
        l.value(descriptor);
        if (taken) {
            for (long i = 0; i < n; ++i) {
                taken->calls += (i ? " " : "") + xh::tracedCalls([&] { l.run(take); });
                taken->results += l.result() + " ";
            }
        } else {
            double start = now();
            for (long i = 0; i < n; ++i)
                l.run(take);
            t.extract = now() - start;
        }
    }
    __conRelease(value);
    __conRelease(descriptor);
    return t;
}

// Seconds per call of CSSTRUCT and of CSEXTRACT over descriptors of n members,
// about calls calls of each per sample.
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

const long STRUCT_MEMBERS = 16;

void measureKinds() {
    for (int k = 0; k < KINDS; ++k) {
        Kind kind = static_cast<Kind>(k);
        XhOperation addBase = structBaseline(kind), takeBase = extractBaseline(kind);
        XhOperation addBare = structBareAlgorithm(kind), takeBare = extractBareAlgorithm(kind);
        Seen opBuilt, opTaken, baseBuilt, baseTaken, bareBuilt, bareTaken;
        flow(kind, STRUCT_MEMBERS, csx.add, csx.extract, &opBuilt, &opTaken);
        flow(kind, STRUCT_MEMBERS, addBase, takeBase, &baseBuilt, &baseTaken);
        flow(kind, STRUCT_MEMBERS, addBare, takeBare, &bareBuilt, &bareTaken);
        long calls = scaled(1000, 200);
        Rounds times = interleave(
            {[&] { return flowSample(kind, STRUCT_MEMBERS, calls, csx.add, csx.extract); },
             [&] { return flowSample(kind, STRUCT_MEMBERS, calls, addBase, takeBase); },
             [&] { return flowSample(kind, STRUCT_MEMBERS, calls, addBare, takeBare); }},
            scaled(31, 5));
        const Seen* seen[2][3] = {{&opBuilt, &baseBuilt, &bareBuilt},
                                  {&opTaken, &baseTaken, &bareTaken}};
        const char* names[2] = {"CSSTRUCT", "CSEXTRACT"};
        for (size_t i = 0; i < 2; ++i) {
            Figure f;
            f.name = std::string(names[i]) + " " + kindName(kind);
            f.op = medianOf(times, 0, i);
            f.base = medianOf(times, 1, i);
            f.bare = medianOf(times, 2, i);
            f.ratio = pairedRatio(times, 0, 1, i);
            f.ratioBare = pairedRatio(times, 0, 2, i);
            f.samples = static_cast<long>(times[0].size());
            f.callsOp = static_cast<double>(countCalls(seen[i][0]->calls)) / STRUCT_MEMBERS;
            f.callsBase = static_cast<double>(countCalls(seen[i][1]->calls)) / STRUCT_MEMBERS;
            f.callsBare = static_cast<double>(countCalls(seen[i][2]->calls)) / STRUCT_MEMBERS;
            f.hasBare = true;
            f.sameCalls = seen[i][0]->calls == seen[i][1]->calls;
            f.sameResult = seen[i][0]->results == seen[i][1]->results &&
                           seen[i][0]->results == seen[i][2]->results;
            if (!f.sameCalls)
                std::printf("%s: the baseline's calls differ\n  op:   %.600s\n  base: %.600s\n",
                            f.name.c_str(), seen[i][0]->calls.c_str(), seen[i][1]->calls.c_str());
            figures.push_back(f);
        }
    }
}

// ------------------------------------------------ operations on one list

// One operation and its baseline called count times on the same list.
void measureCall(const std::string& name, const List& l, XhOperation op, XhOperation base,
                 long count, long samples) {
    Figure f;
    f.name = name;
    Seen seenOp{xh::tracedCalls([&] { l.run(op); }), l.result()};
    Seen seenBase{xh::tracedCalls([&] { l.run(base); }), l.result()};
    f.callsOp = static_cast<double>(countCalls(seenOp.calls));
    f.callsBase = static_cast<double>(countCalls(seenBase.calls));
    f.sameCalls = seenOp.calls == seenBase.calls;
    f.sameResult = seenOp.results == seenBase.results;
    if (!f.sameCalls)
        std::printf("%s: the baseline's calls differ\n  op:   %.400s\n  base: %.400s\n",
                    name.c_str(), seenOp.calls.c_str(), seenBase.calls.c_str());
    auto sampler = [&](XhOperation which) {
        return [&l, which, count] {
            double start = now();
            for (long i = 0; i < count; ++i)
                l.run(which);
            return std::vector<double>{(now() - start) / static_cast<double>(count)};
        };
    };
    Rounds times = interleave({sampler(op), sampler(base)}, samples);
    f.op = medianOf(times, 0, 0);
    f.base = medianOf(times, 1, 0);
    f.ratio = pairedRatio(times, 0, 1, 0);
    f.samples = samples;
    figures.push_back(f);
}

ContainerHandle text(const void* bytes, unsigned long length) {
    return __conPutCL(0, static_cast<const char*>(bytes), length);
}

ContainerHandle addressOf(const void* p) {
    return __conPutND(0, static_cast<double>(reinterpret_cast<unsigned long>(p)));
}

void __cdecl emptyBlock(XppParamList, void*) {}

void measureOthers() {
    long count = scaled(10000, 2000), samples = scaled(31, 5);
    {
        ContainerHandle descriptor = fullDescriptor(STRUCT_MEMBERS);
        List l;
        l.value(descriptor);
        measureCall("CSACCESS", l, csx.access, accessBaseline, count, samples);
        __conRelease(descriptor);
    }
    static char memory[4096];
    std::memset(memory, 'x', sizeof memory);
    {
        List l;
        l.owned(addressOf(memory)).owned(__conPutNL(0, 16));
        measureCall("STRINGOF 16 bytes", l, csx.stringof, stringofBaseline, count, samples);
    }
    {
        List l;
        l.owned(addressOf(memory)).owned(__conPutNL(0, sizeof memory));
        measureCall("STRINGOF 4 KiB", l, csx.stringof, stringofBaseline, count, samples);
    }
    {
        List l;
        l.owned(__conPutNL(0, 300));
        measureCall("BYTEOF", l, csx.byteof, byteofBaseline, count, samples);
        // The control: the baseline against a copy of itself.
        measureCall("control: BYTEOF baseline copy", l, byteofBaselineCopy, byteofBaseline, count,
                    samples);
    }
    static unsigned long target = 0x12345678;
    unsigned long image[2] = {reinterpret_cast<unsigned long>(&target), 0};
    {
        List l;
        l.owned(text(image, sizeof image)).owned(__conPutNL(0, 1));
        measureCall("CSEXPOINTER", l, csx.expointer, expointerBaseline, count, samples);
    }
    {
        List l;
        l.owned(addressOf(&target));
        measureCall("CSDEREFERENCE", l, csx.dereference, dereferenceBaseline, count, samples);
    }
    {
        static unsigned long array[1001];
        for (int i = 0; i < 1000; ++i)
            array[i] = reinterpret_cast<unsigned long>(&target) + 4 * static_cast<unsigned long>(i);
        array[1000] = 0;
        unsigned long at = reinterpret_cast<unsigned long>(array);
        List l;
        l.owned(text(&at, sizeof at))
            .owned(__conPutNL(0, 1))
            .owned(xhPutBlock(0, emptyBlock, nullptr));
        measureCall("CSEVALPTRARRAY 1,000 elements", l, csx.evalPtrArray, evalPtrArrayBaseline,
                    scaled(3, 2), samples);
    }
}

// ------------------------------------------------------------ trampolines

struct Trampoline {
    std::string name;
    double trampoline = 0, direct = 0, bare = 0, plain = 0; // median seconds per call
    Ratio ratioDirect, ratioBare, ratioPlain;               // the trampoline over each
    double callsTrampoline = 0, callsDirect = 0;
    bool sameCalls = false, sameResult = false;
};
std::vector<Trampoline> trampolines;

// CSCALLBACK(name, code) as the address it hands back.
unsigned long selectCallback(long code) {
    List l;
    l.owned(__conPutC(0, CALLBACK_NAME)).owned(__conPutNL(0, code));
    l.run(csx.cscallback);
    xh::Value r(xhListResult(l.list));
    return static_cast<unsigned long>(r.nd());
}

// Seconds per call of body called count times.
template <typename Body> double perCall(long count, Body body) {
    double start = now();
    for (long i = 0; i < count; ++i)
        body(static_cast<unsigned long>(i));
    return (now() - start) / static_cast<double>(count);
}

// The four ways of making one call: through the trampoline, its runtime
// calls made directly, __conCall alone on prepared containers, plain C.
struct Ways {
    std::function<unsigned long(unsigned long)> trampoline, direct, bare, plain;
};

void measureTrampoline(const std::string& name, const Ways& ways) {
    Trampoline t;
    t.name = name;
    unsigned long gotTrampoline = 0, gotDirect = 0;
    std::string a = xh::tracedCalls([&] { gotTrampoline = ways.trampoline(5); });
    std::string b = xh::tracedCalls([&] { gotDirect = ways.direct(5); });
    t.callsTrampoline = static_cast<double>(countCalls(a));
    t.callsDirect = static_cast<double>(countCalls(b));
    t.sameCalls = a == b;
    t.sameResult = gotTrampoline == gotDirect;
    if (!t.sameCalls)
        std::printf("%s: the direct calls differ\n  trampoline: %s\n  direct:     %s\n",
                    name.c_str(), a.c_str(), b.c_str());
    long count = scaled(20000, 5000), samples = scaled(31, 5);
    volatile unsigned long sink = 0;
    auto sampler = [&](const std::function<unsigned long(unsigned long)>& way) {
        return [&, way] {
            return std::vector<double>{perCall(count, [&](unsigned long i) { sink = way(i); })};
        };
    };
    Rounds times = interleave(
        {sampler(ways.trampoline), sampler(ways.direct), sampler(ways.bare), sampler(ways.plain)},
        samples);
    (void)sink;
    t.trampoline = medianOf(times, 0, 0);
    t.direct = medianOf(times, 1, 0);
    t.bare = medianOf(times, 2, 0);
    t.plain = medianOf(times, 3, 0);
    t.ratioDirect = pairedRatio(times, 0, 1, 0);
    t.ratioBare = pairedRatio(times, 0, 2, 0);
    t.ratioPlain = pairedRatio(times, 0, 3, 0);
    trampolines.push_back(t);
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

void measureTrampolines() {
    auto ulong1 = reinterpret_cast<Ulong1>(selectCallback(401));
    auto ulong10 = reinterpret_cast<Ulong10>(selectCallback(410));
    auto short3 = reinterpret_cast<Short3>(selectCallback(200));
    // volatile pointers: the plain C calls stay real calls.
    static Ulong1 volatile plain1 = ulong1Plain;
    static Ulong10 volatile plain10 = ulong10Plain;
    static Short3 volatile plain3 = short3Plain;
    static const char word[] = "abc";
    {
        Prepared p;
        p.args.push_back(__conPutND(0, 5));
        measureTrampoline("CallbackUlong1", {[&](unsigned long i) { return ulong1(i); },
                                             [](unsigned long i) { return ulong1Direct(i); },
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
        measureTrampoline(
            "CallbackUlong10",
            {[&](unsigned long i) { return ulong10(i, 2, 3, 4, 5, 6, 7, 8, 9, 10); },
             [](unsigned long i) { return ulong10Direct(i, 2, 3, 4, 5, 6, 7, 8, 9, 10); },
             [&](unsigned long) {
                 return static_cast<unsigned long>(__conCall(p.result, CALLBACK_NAME, 10, h[0],
                                                             h[1], h[2], h[3], h[4], h[5], h[6],
                                                             h[7], h[8], h[9]));
             },
             [](unsigned long i) { return plain10(i, 2, 3, 4, 5, 6, 7, 8, 9, 10); }});
    }
    {
        Prepared p;
        p.args = {__conPutNL(0, 5), __conPutNL(0, 7), __conPutC(0, word)};
        auto& h = p.args;
        measureTrampoline(
            "CallbackShort3",
            {[&](unsigned long i) {
                 return static_cast<unsigned long>(short3(static_cast<short>(i), 7, word));
             },
             [](unsigned long i) {
                 return static_cast<unsigned long>(short3Direct(static_cast<short>(i), 7, word));
             },
             [&](unsigned long) {
                 return static_cast<unsigned long>(
                     __conCall(p.result, CALLBACK_NAME, 3, h[0], h[1], h[2]));
             },
             [](unsigned long i) {
                 return static_cast<unsigned long>(plain3(static_cast<short>(i), 7, word));
             }});
    }
}

// ---------------------------------------------------------------- scaling

struct Scale {
    long members = 0;
    long samples = 0;
    double build = 0, buildBase = 0, buildBare = 0;       // seconds per member
    double extract = 0, extractBase = 0, extractBare = 0; // seconds per member
    Ratio buildRatio, buildRatioBare, extractRatio, extractRatioBare;
    double arrayGet = 0, handleLookup = 0, imageTrip = 0; // seconds per call
};
std::vector<Scale> scaling;

// What one more member row summed costs CSEXTRACT: the k-th of n extractions
// sums k - 1 lengths, (n - 1) / 2 on average, on top of the cost at one member.
double perRow(const Scale& s) {
    if (s.members < 2 || scaling.empty())
        return 0;
    return (s.extract - scaling.front().extract) / (static_cast<double>(s.members - 1) / 2);
}

// The runtime's own costs at a descriptor of n members: reading one member
// row element; finding one handle among n more live containers; and the trip
// CSSTRUCT gives the image (out of the array, grown by 4 bytes, back in).
void measureStandin(Scale* s) {
    long n = s->members, count = scaled(20000, 2000);
    ContainerHandle descriptor = fullDescriptor(n);
    std::vector<double> get, lookup, trip;
    std::vector<ContainerHandle> others;
    for (long i = 0; i < n; ++i)
        others.push_back(__conPutNL(0, i));
    ContainerHandle images = __conNewArray(1, 2);
    ContainerHandle image = __conArrayGet(descriptor, 0, 1, 1, 0);
    __conArrayPut(images, image, 1, 0);
    __conRelease(image);
    unsigned long row = static_cast<unsigned long>(n / 2 + 2);
    for (int sample = 0; sample < scaled(11, 3); ++sample) {
        get.push_back(perCall(count, [&](unsigned long) {
            ContainerHandle h = __conArrayGet(descriptor, 0, row, 2, 0);
            long length = 0;
            __conGetNL(h, &length);
            __conRelease(h);
        }));
        ContainerHandle probe = others[static_cast<size_t>(n / 2)];
        lookup.push_back(perCall(count, [&](unsigned long) {
            long v = 0;
            __conGetNL(probe, &v);
        }));
        trip.push_back(perCall(count, [&](unsigned long) {
            ContainerHandle h = __conArrayGet(images, 0, 1, 0);
            unsigned long length = 0;
            __conSizeC(h, &length);
            __conResizeC(h, length + 4);
            __conArrayPut(images, h, 2, 0);
            __conRelease(h);
        }));
    }
    s->arrayGet = median(get);
    s->handleLookup = median(lookup);
    s->imageTrip = median(trip);
    for (ContainerHandle h : others)
        __conRelease(h);
    __conRelease(images);
    __conRelease(descriptor);
}

void measureScaling() {
    const long sizes[] = {1, 16, 256, 4096};
    for (long n : sizes) {
        Scale s;
        s.members = n;
        // Extraction is quadratic in n: fewer calls per sample for big ones,
        // each sample then long enough to hold its ratio steady.
        long calls = n >= 4096 ? n : scaled(4096, 512);
        long samples = n >= 4096 ? scaled(17, 1) : scaled(21, 5);
        Rounds times =
            interleave({[&] { return flowSample(NUMERIC, n, calls, csx.add, csx.extract); },
                        [&] {
                            return flowSample(NUMERIC, n, calls, structBaseline(NUMERIC),
                                              extractBaseline(NUMERIC));
                        },
                        [&] {
                            return flowSample(NUMERIC, n, calls, structBareAlgorithm(NUMERIC),
                                              extractBareAlgorithm(NUMERIC));
                        }},
                       samples);
        s.samples = samples;
        s.build = medianOf(times, 0, 0);
        s.extract = medianOf(times, 0, 1);
        s.buildBase = medianOf(times, 1, 0);
        s.extractBase = medianOf(times, 1, 1);
        s.buildBare = medianOf(times, 2, 0);
        s.extractBare = medianOf(times, 2, 1);
        s.buildRatio = pairedRatio(times, 0, 1, 0);
        s.extractRatio = pairedRatio(times, 0, 1, 1);
        s.buildRatioBare = pairedRatio(times, 0, 2, 0);
        s.extractRatioBare = pairedRatio(times, 0, 2, 1);
        measureStandin(&s);
        scaling.push_back(s);
        std::printf("  %ld members measured\n", n);
        std::fflush(stdout);
    }
}

// ----------------------------------------------------------------- memory

struct Memory {
    std::string name;
    long cycles = 0;
    double seconds = 0;
    unsigned long long before = 0, after = 0;                   // private bytes
    unsigned long long committedBefore = 0, committedAfter = 0; // committed private pages
    unsigned long handlesIssued = 0;
    XhCounts countsBefore{}, countsAfter{};
};
std::vector<Memory> memory;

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

template <typename Body> void measureMemory(const std::string& name, long cycles, Body body) {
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
    memory.push_back(m);
    std::printf("  %s: %.1f s\n", name.c_str(), m.seconds);
    std::fflush(stdout);
}

void measureMemory() {
    long cycles = scaled(1000000, 20000);
    ContainerHandle number = __conPutNL(0, 7);
    ContainerHandle string = __conPutCL(0, "abcdefgh", 8);
    measureMemory("build/extract cycles", cycles, [&] { buildExtractCycle(number, string); });
    __conRelease(number);
    __conRelease(string);
    auto ulong1 = reinterpret_cast<Ulong1>(selectCallback(401));
    volatile unsigned long sink = 0;
    measureMemory("CallbackUlong1 calls", cycles, [&] { sink = ulong1(5); });
    (void)sink;
}

// ----------------------------------------------------------------- output

double ns(double seconds) {
    return seconds * 1e9;
}

std::string ratioText(const Ratio& r) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f (%.3f-%.3f)", r.median, r.low, r.high);
    return text;
}

void printTables() {
    std::printf(
        "\nOperations: median ns per call. baseline: the operation's own runtime calls made "
        "directly; bare: the bare algorithm, without refusal tests (CSSTRUCT, CSEXTRACT).\n"
        "Ratios: the median of csx over each, round by round, and the 10th to 90th percentile of "
        "those ratios.\n");
    std::printf("%-32s %8s %8s %22s %8s %22s %6s %6s %6s %5s %6s\n", "operation", "csx", "baseline",
                "ratio (spread)", "bare", "ratio to bare", "calls", "base", "bare", "same",
                "result");
    for (const Figure& f : figures)
        std::printf("%-32s %8.0f %8.0f %22s %8s %22s %6.1f %6.1f %6s %5s %6s\n", f.name.c_str(),
                    ns(f.op), ns(f.base), ratioText(f.ratio).c_str(),
                    f.hasBare ? std::to_string(static_cast<long>(ns(f.bare) + 0.5)).c_str() : "-",
                    f.hasBare ? ratioText(f.ratioBare).c_str() : "-", f.callsOp, f.callsBase,
                    f.hasBare ? std::to_string(f.callsBare).substr(0, 4).c_str() : "-",
                    f.sameCalls ? "yes" : "NO", f.sameResult ? "same" : "DIFF");
    std::printf("\nTrampolines: median ns per round trip; ratios as above\n");
    std::printf("%-16s %8s %8s %22s %9s %22s %8s %22s %5s\n", "trampoline", "csx", "direct",
                "ratio", "__conCall", "ratio", "plain C", "ratio", "calls");
    for (const Trampoline& t : trampolines)
        std::printf("%-16s %8.0f %8.0f %22s %9.0f %22s %8.1f %22s %5.0f%s\n", t.name.c_str(),
                    ns(t.trampoline), ns(t.direct), ratioText(t.ratioDirect).c_str(), ns(t.bare),
                    ratioText(t.ratioBare).c_str(), ns(t.plain), ratioText(t.ratioPlain).c_str(),
                    t.callsTrampoline,
                    t.sameCalls && t.sameResult ? "" : " (calls or result differ)");
    std::printf("\nScaling: numeric members by value, median ns per member; ratios of csx over "
                "the baseline and over the bare algorithm, round by round\n");
    std::printf("%7s %4s %8s %22s %22s %10s %22s %22s %8s %9s %7s %8s\n", "members", "runs",
                "CSSTRUCT", "to baseline", "to bare", "CSEXTRACT", "to baseline", "to bare",
                "per row", "array get", "lookup", "image");
    for (const Scale& s : scaling)
        std::printf("%7ld %4ld %8.0f %22s %22s %10.0f %22s %22s %8.1f %9.0f %7.0f %8.0f\n",
                    s.members, s.samples, ns(s.build), ratioText(s.buildRatio).c_str(),
                    ratioText(s.buildRatioBare).c_str(), ns(s.extract),
                    ratioText(s.extractRatio).c_str(), ratioText(s.extractRatioBare).c_str(),
                    ns(perRow(s)), ns(s.arrayGet), ns(s.handleLookup), ns(s.imageTrip));
    std::printf("\nMemory: private bytes before and after, measured after a warm-up\n");
    for (const Memory& m : memory) {
        std::printf("%-22s %8ld in %6.1f s: private %llu -> %llu (%+lld), committed private "
                    "%llu -> %llu (%+lld)\n",
                    m.name.c_str(), m.cycles, m.seconds, m.before, m.after,
                    static_cast<long long>(m.after - m.before), m.committedBefore, m.committedAfter,
                    static_cast<long long>(m.committedAfter - m.committedBefore));
        long long grown = static_cast<long long>(m.after - m.before);
        std::printf("%-22s %.3f bytes of growth per handle issued\n", "",
                    m.handlesIssued ? static_cast<double>(grown) / m.handlesIssued : 0.0);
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
    return std::round(value * scale) / scale;
}

double nsJson(double seconds) {
    return rounded(ns(seconds), 1);
}

Json ratioJson(const Ratio& r) {
    return {
        {"median", rounded(r.median, 4)}, {"low", rounded(r.low, 4)}, {"high", rounded(r.high, 4)}};
}

template <typename Item, typename Describe>
Json rows(const std::vector<Item>& items, Describe describe) {
    Json all = Json::array();
    for (const Item& item : items)
        all.push_back(describe(item));
    return all;
}

void writeJson() {
    Json out;
    out["build"] = CSX_BUILD_TYPE;
    out["quick"] = options.quick;
    out["unit"] = "ns per call";
    out["ratios"] = "median of paired ratios over interleaved rounds; low and high: their 10th and "
                    "90th percentiles";
    out["operations"] = rows(figures, [](const Figure& f) {
        Json o = {{"name", f.name},
                  {"csx", nsJson(f.op)},
                  {"baseline", nsJson(f.base)},
                  {"ratio", ratioJson(f.ratio)},
                  {"samples", f.samples},
                  {"calls", rounded(f.callsOp, 2)},
                  {"baseline_calls", rounded(f.callsBase, 2)},
                  {"same_calls", f.sameCalls},
                  {"same_result", f.sameResult}};
        if (f.hasBare) {
            o["bare"] = nsJson(f.bare);
            o["ratio_bare"] = ratioJson(f.ratioBare);
            o["bare_calls"] = rounded(f.callsBare, 2);
        }
        return o;
    });
    out["trampolines"] = rows(trampolines, [](const Trampoline& t) {
        return Json{{"name", t.name},
                    {"csx", nsJson(t.trampoline)},
                    {"direct", nsJson(t.direct)},
                    {"bare_concall", nsJson(t.bare)},
                    {"plain_c", nsJson(t.plain)},
                    {"ratio_direct", ratioJson(t.ratioDirect)},
                    {"ratio_bare_concall", ratioJson(t.ratioBare)},
                    {"ratio_plain_c", ratioJson(t.ratioPlain)},
                    {"calls", t.callsTrampoline},
                    {"same_calls", t.sameCalls},
                    {"same_result", t.sameResult}};
    });
    out["scaling"] = rows(scaling, [](const Scale& s) {
        return Json{{"members", s.members},
                    {"samples", s.samples},
                    {"csstruct", nsJson(s.build)},
                    {"csstruct_baseline", nsJson(s.buildBase)},
                    {"csstruct_bare", nsJson(s.buildBare)},
                    {"csstruct_ratio", ratioJson(s.buildRatio)},
                    {"csstruct_ratio_bare", ratioJson(s.buildRatioBare)},
                    {"csextract", nsJson(s.extract)},
                    {"csextract_baseline", nsJson(s.extractBase)},
                    {"csextract_bare", nsJson(s.extractBare)},
                    {"csextract_ratio", ratioJson(s.extractRatio)},
                    {"csextract_ratio_bare", ratioJson(s.extractRatioBare)},
                    {"csextract_per_row", nsJson(perRow(s))},
                    {"standin_array_get", nsJson(s.arrayGet)},
                    {"standin_handle_lookup", nsJson(s.handleLookup)},
                    {"standin_image_trip", nsJson(s.imageTrip)}};
    });
    out["memory"] = rows(memory, [](const Memory& m) {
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
    });
    FILE* file = std::fopen(options.json.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", options.json.c_str());
        return;
    }
    std::string text = out.dump(2) + "\n";
    std::fputs(text.c_str(), file);
    std::fclose(file);
    std::printf("\nJSON written to %s\n", options.json.c_str());
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick"))
            options.quick = true;
        else if (!std::strcmp(argv[i], "--json") && i + 1 < argc)
            options.json = argv[++i];
        else {
            std::fprintf(stderr, "usage: csx_bench [--quick] [--json FILE]\n");
            return 2;
        }
    }
    if (!loadLibrary()) {
        std::fprintf(stderr, "csx.dll cannot be loaded\n");
        return 1;
    }
    xhRegisterFunction(CALLBACK_NAME, callbackFunction, nullptr);
    std::printf("csx benchmark (%s build%s)\n", CSX_BUILD_TYPE, options.quick ? ", quick" : "");
    std::printf("operations ...\n");
    std::fflush(stdout);
    measureKinds();
    measureOthers();
    std::printf("trampolines ...\n");
    std::fflush(stdout);
    measureTrampolines();
    std::printf("scaling ...\n");
    std::fflush(stdout);
    measureScaling();
    std::printf("memory ...\n");
    std::fflush(stdout);
    measureMemory();
    printTables();
    writeJson();
    XhCounts c = xh::counts();
    if (c.faults || c.errors)
        std::printf("runtime faults %ld, errors %ld\n", c.faults, c.errors);
    return 0;
}
