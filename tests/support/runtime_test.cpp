/*
 * Compares the runtime's counts at the start and end of a test, and scales loop lengths by an
 * environment variable. SetUp clears old faults and takes the starting counts; TearDown expects
 * those plus whatever expectHeld declared, so a derived fixture that overrides either must still
 * call it.
 */
#include "support/runtime_test.h"

#include <cstdlib>

namespace csxtest {

void RuntimeTest::SetUp() {
    xhClearFaults();
    start_ = xh::counts();
}

void RuntimeTest::expectHeld(long containers, long memoryBlocks, long stringLocks,
                             long memoryLocks) {
    // Each call replaces the earlier figures, so a test must state its totals in one call.
    held_.containers = containers;
    held_.memoryBlocks = memoryBlocks;
    held_.stringLocks = stringLocks;
    held_.memoryLocks = memoryLocks;
}

std::string RuntimeTest::faults() {
    std::string all;
    XhCounts c = xh::counts();
    for (int i = 0; i < c.faults; ++i)
        all += xh::fault(i) + "\n";
    return all;
}

void RuntimeTest::TearDown() {
    XhCounts end = xh::counts();
    EXPECT_EQ(0, end.faults) << faults();
    EXPECT_EQ(start_.containers + held_.containers, end.containers) << "containers left over";
    EXPECT_EQ(start_.memoryBlocks + held_.memoryBlocks, end.memoryBlocks)
        << "memory blocks left over";
    EXPECT_EQ(start_.stringLocks + held_.stringLocks, end.stringLocks) << "string locks left over";
    EXPECT_EQ(start_.memoryLocks + held_.memoryLocks, end.memoryLocks) << "memory locks left over";
}

long rounds(long n) {
    const char* divisor = std::getenv("CSX_TEST_DIVISOR");
    long d = divisor ? std::atol(divisor) : 1;
    // An unset, non-numeric, zero or negative divisor leaves n undivided; 100 with divisor 8 gives
    // 12, while 5 with divisor 8 gives 0, raised to 1 below.
    long r = d > 1 ? n / d : n;
    return r > 0 ? r : 1;
}

} // namespace csxtest
