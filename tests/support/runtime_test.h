// The fixture every test uses: it notes what the runtime holds when the test
// starts and, when it ends, fails on any fault the runtime recorded and on any
// container, memory block or lock left over beyond those the test declared.
#ifndef CSX_TESTS_SUPPORT_RUNTIME_TEST_H
#define CSX_TESTS_SUPPORT_RUNTIME_TEST_H

#include <gtest/gtest.h>

#include <string>

#include "standin/xh.h"

namespace csxtest {

class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // What the library is meant to keep past the test (value cells and string
    // copies of members never extracted, say).
    void expectHeld(long containers, long memoryBlocks, long stringLocks, long memoryLocks);

    // Faults recorded so far, one per line; "" when none.
    static std::string faults();

  private:
    XhCounts start_{};
    XhCounts held_{};
};

// How many rounds a heavy loop runs: n, or n divided by CSX_TEST_DIVISOR
// (at least 1) in a checking mode that makes every allocation slow.
long rounds(long n);

} // namespace csxtest

#endif
