// The instrumentation the library's tests rely on: failures injected into
// single calls, the count of interface calls, and traces.
#include <cstring>
#include <string>
#include <thread>

#include "standin.h"
#include "standin/trace_roles.h"

namespace {

using csxtest::Standin;
using xh::Value;

// An injected failure is used up by the first call it hits, so each operation is tried twice: the
// armed call must fail without side effects and the next must work.
TEST_F(Standin, FailNextFailsExactlyOneCall) {
    xhFailNext(XH_FAIL_MOMALLOC);
    EXPECT_EQ(0ul, __momAlloc(4));
    MomHandle m = __momAlloc(4);
    EXPECT_NE(0ul, m);
    __momFree(m);

    long locksBefore = xh::counts().stringLocks;
    Value s = Value::str("abc");
    for (int op : {XH_FAIL_RLOCKC, XH_FAIL_WLOCKC}) {
        auto lockC = op == XH_FAIL_RLOCKC ? &__conRLockC : &__conWLockC;
        // A non-null start value, so that nullptr below shows the failed lock cleared it.
        char* bytes = reinterpret_cast<char*>(1);
        unsigned long length = 0;
        xhFailNext(op);
        EXPECT_NE(0, lockC(s.handle(), &bytes, &length)) << op;
        EXPECT_EQ(nullptr, bytes);
        EXPECT_EQ(locksBefore, xh::counts().stringLocks);
        // Must stop the test on failure, since the next line reads through bytes.
        ASSERT_EQ(0, lockC(s.handle(), &bytes, &length)) << op;
        EXPECT_EQ(0, std::memcmp(bytes, "abc", 3));
        // Brings the lock count back to locksBefore, which the second pass compares against again.
        __conUnlockC(s.handle());
    }

    Value kept = Value::num(7);
    xhFailNext(XH_FAIL_PUTCL);
    EXPECT_EQ(0ul, __conPutCL(kept.handle(), "abc", 3));
    EXPECT_EQ("7", kept.text()) << "a string not made leaves the container as it was";
    EXPECT_EQ(kept.handle(), __conPutCL(kept.handle(), "abc", 3));
    EXPECT_EQ("\"abc\"", kept.text());
}

TEST_F(Standin, FailLaterLetsSomeCallsThroughFirst) {
    // The number is how many calls succeed before the failing one.
    xhFailLater(XH_FAIL_MOMALLOC, 2);
    MomHandle first = __momAlloc(4), second = __momAlloc(4);
    EXPECT_NE(0ul, first);
    EXPECT_NE(0ul, second);
    EXPECT_EQ(0ul, __momAlloc(4)) << "the third call fails";
    MomHandle fourth = __momAlloc(4);
    EXPECT_NE(0ul, fourth) << "and only that one";
    for (MomHandle m : {first, second, fourth})
        __momFree(m);
}

TEST_F(Standin, CallsCountsRuntimeInterfaceCallsOnly) {
    long before = xh::counts().calls;
    ContainerHandle h = __conPutNL(0, 1);
    long n;
    __conGetNL(h, &n);
    xhDescribe(h, nullptr, 0);
    xhGetCounts(nullptr);
    __conRelease(h);
    // The three are __conPutNL, __conGetNL and __conRelease; the xh calls between them add
    // nothing.
    EXPECT_EQ(before + 3, xh::counts().calls);

    // A call through the runtime counts once, plus what the callee calls.
    xh::Function nothing("NOTHING", [](XppParamList list) { __ret(list); });
    before = xh::counts().calls;
    __conCall(0, "NOTHING", 0);
    // __conCall itself and the __ret inside NOTHING.
    EXPECT_EQ(before + 2, xh::counts().calls);
}

// A trace names the interface calls of its own thread only, in order.
TEST_F(Standin, TraceNamesThisThreadsCallsInOrder) {
    xh::Function nothing("NOTHING", [](XppParamList list) { __ret(list); });
    std::string names = xh::traced([] {
        ContainerHandle h = __conPutNL(0, 1);
        // Runs and ends while the trace is on, so its two calls would show up between __conPutNL
        // and __conCall if other threads were recorded.
        std::thread([] { __conRelease(__conNew(0)); }).join();
        xhDescribe(h, nullptr, 0);
        __conCall(0, "NOTHING", 0);
        __conRelease(h);
    });
    EXPECT_EQ("__conPutNL __conCall __ret __conRelease", names);
    // The four names have indexes 0 to 3, so 4 is just past the end.
    EXPECT_EQ(nullptr, xhTraceName(4));
    EXPECT_EQ("", xh::traced([] {}));
}

// A trace with arguments names handles by role, in the order met, and a
// floating numeric that holds a handle as that handle.
TEST_F(Standin, TraceCallsNameHandlesByRole) {
    std::string calls = xh::tracedCalls([] {
        ContainerHandle a = __conPutNL(0, -5);
        ContainerHandle b = __conPutC(0, "x\"#");
        MomHandle m = __momAlloc(4);
        // Handles start above 2^31, so as a 32-bit long this one is negative. The trace must still
        // recognise it as m1, while 2.5 below stays a number.
        __conPutND(a, static_cast<double>(static_cast<long>(m)));
        __conPutND(b, 2.5);
        unsigned long size = 0;
        __conSizeC(b, &size);
        // The last 0 ends the list of indexes and does not appear in the trace.
        __conArrayGet(a, 0, 1, 2, 0);
        __momFree(m);
        __conRelease(b);
        __conRelease(a);
    });
    EXPECT_EQ("__conPutNL(0,-5)=h1 __conPutC(0,\"x\\x22\\x23\")=h2 __momAlloc(4)=m1 "
              "__conPutND(h1,m1)=h1 __conPutND(h2,2.5)=h2 __conSizeC(h2,*) "
              "__conArrayGet(h1,0,1,2)=0 __momFree(m1) __conRelease(h2) __conRelease(h1)",
              calls);
}

} // namespace
