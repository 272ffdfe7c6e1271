// Long random sequences of structure, reader and callback calls, checked
// after every step against a shadow of each live descriptor (model.h) and
// against the runtime's counts of containers, memory blocks and locks. The
// steps (*_steps.cpp) are drawn from the weighted table below.
//
// Every run prints "seed N"; a failure names the seed, the step and the last
// steps before it. Flags, beside gtest's own:
//   test_sequences.exe --seed=N            only seed N (reproduces a failure)
//   test_sequences.exe --steps=M           M steps per seed (default 3000,
//                                          lowered by CSX_TEST_DIVISOR)
//   test_sequences.exe --seeds=K           seeds 1 to K instead of the fixed 1 to 8
// A seed draws the same steps whatever the step count, so a failure at step S
// reproduces with --seed=N and any --steps of S or more.
// A long run: test_sequences.exe --seeds=64 --steps=100000
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sequence.h"

namespace sequences {

namespace {

// ---------------------------------------------------------------------------
// The run's settings, from the command line.

struct Settings {
    std::vector<unsigned long long> seeds;
    long steps = 3000;
};

bool flag(const char* arg, const char* name, unsigned long long* value) {
    size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0)
        return false;
    *value = std::strtoull(arg + n, nullptr, 10);
    return true;
}

Settings settings() {
    Settings s;
    unsigned long long seed = 0, steps = 0, seeds = 8;
    bool oneSeed = false;
    for (int i = 1; i < __argc; ++i) {
        unsigned long long v = 0;
        if (flag(__argv[i], "--seed=", &v)) {
            seed = v;
            oneSeed = true;
        } else if (flag(__argv[i], "--steps=", &v)) {
            steps = v;
        } else if (flag(__argv[i], "--seeds=", &v)) {
            seeds = v;
        }
    }
    if (steps)
        s.steps = static_cast<long>(steps);
    else
        s.steps = csxtest::rounds(s.steps);
    if (oneSeed)
        s.seeds.push_back(seed);
    else
        for (unsigned long long k = 1; k <= seeds; ++k)
            s.seeds.push_back(k);
    return s;
}

// The steps and how often each is drawn, out of 100: building and
// extracting most, the rarer paths (injected failures, other threads) now
// and then. A seed draws the same steps as long as the table stays as it is.
struct WeightedStep {
    unsigned long weight;
    void (*run)(Sequence&);
};

constexpr WeightedStep STEPS[] = {
    {9, [](Sequence& s) { s.stepInit(); }},          {28, [](Sequence& s) { s.stepAdd(0); }},
    {3, [](Sequence& s) { s.stepInvalidAdd(); }},    {3, [](Sequence& s) { s.stepAccess(); }},
    {20, [](Sequence& s) { s.stepExtract(false); }}, {8, [](Sequence& s) { s.stepWrite(); }},
    {9, [](Sequence& s) { s.stepReaders(); }},       {3, [](Sequence& s) { s.stepPointerArray(); }},
    {8, [](Sequence& s) { s.stepCallback(true); }},  {2, [](Sequence& s) { s.stepInjectedAdd(); }},
    {2, [](Sequence& s) { s.stepExtract(true); }},   {2, [](Sequence& s) { s.stepDrain(); }},
    {1, [](Sequence& s) { s.stepFailAnywhere(); }},  {1, [](Sequence& s) { s.stepBadArguments(); }},
    {1, [](Sequence& s) { s.stepElsewhere(); }},
};

constexpr unsigned long totalWeight() {
    unsigned long total = 0;
    for (const WeightedStep& step : STEPS)
        total += step.weight;
    return total;
}
static_assert(totalWeight() == 100, "the seeds draw steps out of 100");

} // namespace

bool Sequence::play(long steps) {
    xhClearFaults();
    base_ = xh::counts();
    for (step_ = 1; step_ <= steps; ++step_) {
        unsigned long r = rng_.below(totalWeight());
        for (const WeightedStep& step : STEPS) {
            if (r < step.weight) {
                step.run(*this);
                break;
            }
            r -= step.weight;
        }
        check();
        ++stepsRun_;
        if (::testing::Test::HasFailure())
            return false;
    }
    note("drain all");
    while (!live_.empty()) {
        drain(*live_.back());
        live_.pop_back();
    }
    check();
    return !::testing::Test::HasFailure();
}

Tally tally;

// ---------------------------------------------------------------------------
// The invariants.

void Sequence::checkShadow(const Shadow& s) {
    unsigned long rows = 0;
    __conSizeA(s.d.handle(), &rows, 0);
    ASSERT_EQ(static_cast<unsigned long>(s.n + 1), rows) << history();
    std::string image = s.d.at(1, 1).bytes();
    EXPECT_EQ(s.image, image) << "image of d" << s.n << "\n" << history();
    long lengths = s.offset(s.added());
    if (!s.replaced) {
        EXPECT_EQ(static_cast<size_t>(lengths), image.size())
            << "image length against member lengths\n"
            << history();
    }
    long counter = s.d.at(1, 2).nl();
    EXPECT_EQ(s.counter(), counter) << "row counter\n" << history();
    EXPECT_TRUE(counter >= 1 && counter <= s.n + 1) << "row counter " << counter << "\n"
                                                    << history();
    EXPECT_EQ("0", s.d.at(1, 3).text()) << "reserved element\n" << history();
    for (long k = 0; k < s.n; ++k) {
        long row = k + 2;
        Value flags = s.d.at(row, 1), length = s.d.at(row, 2), holder = s.d.at(row, 3);
        if (k >= s.added()) {
            EXPECT_EQ("0 0 0", flags.text() + " " + length.text() + " " + holder.text())
                << "unfilled row " << row << "\n"
                << history();
            continue;
        }
        const Member& m = s.members[k];
        EXPECT_EQ(m.flags, static_cast<unsigned long>(flags.nl())) << "row " << row << "\n"
                                                                   << history();
        EXPECT_EQ(m.length, length.nl()) << "row " << row << "\n" << history();
        EXPECT_EQ(m.handle, static_cast<unsigned long>(static_cast<long>(holder.nd())))
            << "holder of row " << row << "\n"
            << history();
        // A live cell or copy holds what the model says.
        if (m.at && !m.held.empty()) {
            EXPECT_EQ(0, std::memcmp(m.at, m.held.data(), m.held.size()))
                << "cell or copy of row " << row << "\n"
                << history();
        }
    }
}

void Sequence::held(long* cells, long* copies) const {
    for (auto& s : live_) {
        for (long k = s->extracted; k < s->added(); ++k)
            if (s->members[k].byRef)
                ++*(s->members[k].kind == Kind::Character ? copies : cells);
    }
}

void Sequence::check() {
    XhCounts c = xh::counts();
    std::string faults;
    for (int i = 0; i < c.faults; ++i)
        faults += xh::fault(i) + "\n";
    ASSERT_EQ(0, c.faults) << faults << history();
    EXPECT_EQ(errorsExpected_, c.errors) << "runtime errors: " << xh::lastError() << "\n"
                                         << history();
    errorsExpected_ = 0;
    long cells = 0, copies = 0;
    held(&cells, &copies);
    long host = static_cast<long>(live_.size());
    EXPECT_EQ(base_.containers + host + copies, c.containers) << "containers\n" << history();
    EXPECT_EQ(base_.memoryBlocks + cells, c.memoryBlocks) << "memory blocks\n" << history();
    EXPECT_EQ(base_.memoryLocks + cells, c.memoryLocks) << "memory locks\n" << history();
    EXPECT_EQ(base_.stringLocks + copies, c.stringLocks) << "string locks\n" << history();
    for (auto& s : live_)
        checkShadow(*s);
    xhClearFaults();
}

namespace {

class Sequences : public csxtest::LibraryTest {};

TEST_F(Sequences, RandomSeedsKeepEveryInvariant) {
    Settings s = settings();
    long total = 0;
    size_t seedsRun = 0;
    bool held = true;
    for (unsigned long long seed : s.seeds) {
        std::printf("seed %llu\n", seed);
        std::fflush(stdout);
        SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with --seed=" +
                     std::to_string(seed) + " --steps=" + std::to_string(s.steps) + ")");
        Sequence sequence(seed);
        held = sequence.play(s.steps) && held;
        if (!held) {
            // Only what the model holds counts as left over: a leak still shows.
            long cells = 0, copies = 0;
            sequence.held(&cells, &copies);
            expectHeld(copies, cells, copies, cells);
        }
        total += sequence.stepsRun();
        ++seedsRun;
        if (!held)
            break;
    }
    std::printf("[figures] sequences: %zu seeds, %ld steps, %s\n", seedsRun, total,
                held ? "all invariants held" : "an invariant broke");
    std::printf("sequences: %ld members added (%ld by reference), %ld refused; %ld extracted, "
                "%ld refused; %ld images given (%ld short); %ld C writes; %ld injected "
                "failures, %ld met unplanned; %ld callbacks\n",
                tally.added, tally.byRef, tally.refusedAdds, tally.extracted, tally.refusedExtracts,
                tally.imagesGiven, tally.shortImages, tally.writes, tally.injected, tally.struck,
                tally.callbacks);
}

} // namespace

} // namespace sequences
