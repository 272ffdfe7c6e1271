// The operations other than CSSTRUCT and CSEXTRACT, each called many times on
// one prepared parameter list against its baseline at every placement.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bench/library.h"
#include "bench/results.h"
#include "standin/trace_roles.h"

namespace bench {

namespace {

// One operation and its baseline called count times a round on the same
// list, in blocks of at most 100 calls.
void measureCall(const std::string& name, const List& l, XhOperation op, const Baseline& base,
                 long count, long samples) {
    Figure f;
    f.name = name;
    // Each body runs once under the trace before any timing. The braces evaluate left to right, so
    // the call has been made by the time l.result() reads what it left in the list.
    Seen seenOp{xh::tracedCalls([&] { l.run(op); }), l.result(), {}};
    Seen seenBase{xh::tracedCalls([&] { l.run(base.placed[0]); }), l.result(), {}};
    f.calls = static_cast<double>(countCalls(seenOp.calls));
    f.baselineCalls = static_cast<double>(countCalls(seenBase.calls));
    f.sameCalls = seenOp.calls == seenBase.calls;
    f.sameResult = seenOp.results == seenBase.results;
    // A mismatch is printed and recorded but stops nothing: the timing below still runs, and the
    // flag goes into the report with the figure.
    if (!f.sameCalls)
        std::printf("%s: the baseline's calls differ\n  csx:      %.400s\n  baseline: %.400s\n",
                    name.c_str(), seenOp.calls.c_str(), seenBase.calls.c_str());
    // A count of 5000 gives 50 blocks of 100 calls; a count of 3 gives one block of 3. The count
    // must be at least 1, since the block divides it below.
    long block = std::min(count, 100L);
    auto sampler = [&](XhOperation which) {
        // The list is captured by reference and must outlive the samplers; which is copied because
        // it is gone once the outer lambda returns.
        return [&l, which, block] {
            return std::vector<double>{perCall(block, [&](long) { l.run(which); })};
        };
    };
    // timedOf picks samplers by position, so csx must come first, at AT_CSX, and the placements
    // follow from AT_PLACED.
    std::vector<Sampler> samplers = {sampler(op)};
    for (XhOperation placed : base.placed)
        samplers.push_back(sampler(placed));
    Rounds times = interleave(samplers, samples, count / block);
    f.time = timedOf(times, 0);
    f.samples = samples;
    results.operations.push_back(f);
}

ContainerHandle text(const void* bytes, unsigned long length) {
    return __conPutCL(0, static_cast<const char*>(bytes), length);
}

// A 32-bit address fits a double exactly, while a signed long would turn one from 0x80000000 up
// negative.
ContainerHandle addressOf(const void* p) {
    return __conPutND(0, static_cast<double>(reinterpret_cast<unsigned long>(p)));
}

void __cdecl emptyBlock(XppParamList, void*) {}

} // namespace

void measureOperations() {
    long count = scaled(5000, 2000), samples = scaled(31, 5);
    {
        // value() leaves the handle with the caller, unlike owned(), so the descriptor is released
        // by hand after the timing.
        ContainerHandle descriptor = fullDescriptor(16);
        List l;
        l.value(descriptor);
        measureCall("CSACCESS", l, csx.access, accessBaselines(), count, samples);
        __conRelease(descriptor);
    }
    static char memory[4096];
    std::memset(memory, 'x', sizeof memory);
    {
        List l;
        l.owned(addressOf(memory)).owned(__conPutNL(0, 16));
        measureCall("STRINGOF 16 bytes", l, csx.stringof, stringofBaselines(), count, samples);
    }
    {
        List l;
        l.owned(addressOf(memory)).owned(__conPutNL(0, sizeof memory));
        measureCall("STRINGOF 4 KiB", l, csx.stringof, stringofBaselines(), count, samples);
    }
    {
        List l;
        l.owned(__conPutNL(0, 300));
        measureCall("BYTEOF", l, csx.byteof, byteofBaselines(), count, samples);
    }
    static unsigned long target = 0x12345678;
    unsigned long image[2] = {reinterpret_cast<unsigned long>(&target), 0};
    {
        List l;
        l.owned(text(image, sizeof image)).owned(__conPutNL(0, 1));
        measureCall("CSEXPOINTER", l, csx.expointer, expointerBaselines(), count, samples);
    }
    {
        List l;
        l.owned(addressOf(&target));
        measureCall("CSDEREFERENCE", l, csx.dereference, dereferenceBaselines(), count, samples);
    }
    {
        // 1000 addresses four bytes apart, so element 3 is target's address plus 12, with a null
        // entry in slot 1000 to end them.
        static unsigned long array[1001];
        for (int i = 0; i < 1000; ++i)
            array[i] = reinterpret_cast<unsigned long>(&target) + 4 * static_cast<unsigned long>(i);
        array[1000] = 0;
        // The list gets the four bytes of the array's address, not the array's contents.
        unsigned long at = reinterpret_cast<unsigned long>(array);
        List l;
        l.owned(text(&at, sizeof at))
            .owned(__conPutNL(0, 1))
            .owned(xhPutBlock(0, emptyBlock, nullptr));
        measureCall("CSEVALPTRARRAY 1,000 elements", l, csx.evalPtrArray, evalPtrArrayBaselines(),
                    scaled(3, 2), samples);
    }
}

} // namespace bench
