// Handles: issued from one counter, their kinds remembered for a window, and
// every release of a dead or wrong handle a fault that names it.
#include <string>

#include "standin.h"

namespace {

using csxtest::handleText;
using csxtest::lastFault;
using csxtest::Standin;
using xh::Value;

TEST_F(Standin, HandlesComeFromOneCounterAtOrAbove2To31) {
    Value a;
    MomHandle m = __momAlloc(4);
    Value b = Value::num(1);
    ASSERT_NE(0ul, m);
    EXPECT_GE(a.handle(), 0x80000001ul);
    EXPECT_GT(m, a.handle());
    EXPECT_GT(b.handle(), m);

    // The kinds stay apart.
    long n;
    EXPECT_NE(0, __conGetNL(m, &n));
    EXPECT_EQ("__conGetNL: handle " + handleText(m) + " is a memory block, not a container",
              lastFault());
    EXPECT_EQ(nullptr, __momLock(a.handle()));
    EXPECT_EQ("__momLock: handle " + handleText(a.handle()) + " is a container, not a memory block",
              lastFault());
    __momFree(m);
    xhClearFaults();
}

// The kind of a handle is remembered for the last 2^20 handles only, so the
// record stays flat; an older dead handle is still a fault, named released.
TEST_F(Standin, KindsOfOldHandlesAreForgotten) {
    MomHandle m = __momAlloc(4);
    __momFree(m);
    for (long i = 0; i < (1l << 20); ++i)
        __conRelease(__conNew(0));
    long n;
    EXPECT_NE(0, __conGetNL(m, &n));
    EXPECT_EQ("__conGetNL: handle " + handleText(m) + " already released", lastFault());
    xhClearFaults();
}

TEST_F(Standin, ReleaseFaultsNameTheHandle) {
    ContainerHandle h = __conPutNL(0, 1);
    __conRelease(h);
    __conRelease(h);
    EXPECT_EQ("__conRelease: handle " + handleText(h) + " released twice", lastFault());
    long n;
    EXPECT_NE(0, __conGetNL(h, &n));
    EXPECT_EQ("__conGetNL: handle " + handleText(h) + " already released", lastFault());
    __conRelease(0x7FFFFFFF);
    EXPECT_EQ("__conRelease: handle 0x7FFFFFFF never issued", lastFault());
    __conRelease(0xFFFFFFF0);
    EXPECT_EQ("__conRelease: handle 0xFFFFFFF0 never issued", lastFault());
    EXPECT_EQ(4, xh::counts().faults);
    xhClearFaults();
    EXPECT_EQ(0, xh::counts().faults);
}

} // namespace
