// How CSSTRUCT and CSEXTRACT scale with the member count: numeric members by
// value at 1 to 4,096 members against the lean algorithm with and without
// csx's checks, and the stand-in's own costs at each size.
#include <algorithm>
#include <cstdio>

#include "bench/library.h"
#include "bench/results.h"

namespace bench {

namespace {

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
    ContainerHandle probe = others[static_cast<size_t>(n / 2)];
    for (int sample = 0; sample < scaled(11, 3); ++sample) {
        get.push_back(perCall(count, [&](long) {
            ContainerHandle h = __conArrayGet(descriptor, 0, row, 2, 0);
            long length = 0;
            __conGetNL(h, &length);
            __conRelease(h);
        }));
        lookup.push_back(perCall(count, [&](long) {
            long v = 0;
            __conGetNL(probe, &v);
        }));
        trip.push_back(perCall(count, [&](long) {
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

const size_t LEAN = AT_REST;

} // namespace

void measureScaling() {
    const long sizes[] = {1, 16, 256, 4096};
    Variants s = structVariants(NUMERIC), e = extractVariants(NUMERIC);
    for (long n : sizes) {
        Scale scale;
        scale.members = n;
        // Extraction is quadratic in n: fewer calls per sample for big ones,
        // each sample then long enough to hold its ratio steady.
        long calls = n >= 4096 ? n : scaled(4096, 512);
        scale.samples = n >= 4096 ? scaled(11, 1) : scaled(21, 5);
        // A block is at least 64 calls of each, whole descriptors.
        long block = std::max(n, 64L);
        auto sampler = [=](XhOperation add, XhOperation take) -> Sampler {
            return [=] { return flowSample(NUMERIC, n, block, add, take); };
        };
        std::vector<Sampler> samplers = {sampler(csx.add, csx.extract)};
        for (int p = 0; p < PLACEMENTS; ++p)
            samplers.push_back(sampler(s.checked[p], e.checked[p]));
        samplers.push_back(sampler(s.lean, e.lean));
        Rounds times = interleave(samplers, scale.samples, std::max(1L, calls / block));
        scale.build = timedOf(times, 0, LEAN);
        scale.extract = timedOf(times, 1, LEAN);
        measureStandin(&scale);
        results.scaling.push_back(scale);
        std::printf("  %ld members measured\n", n);
        std::fflush(stdout);
    }
}

} // namespace bench
