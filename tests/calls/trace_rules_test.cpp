// The comparison the call tests rest on (csxtest::sameCalls, resultLast): a
// trace that keeps the rules passes in any other order, and each fault the
// rules name fails. The traces are written as xh::tracedCalls names them:
// handles by the order the trace meets them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/trace.h"

namespace {

// A descriptor h1 whose image h2 is read-locked while a string h4 is made
// from it; the counter read through the slot h3, which is then filled again
// and the counter written back; h4 handed back.
const std::string EXPECTED =
    "__conParam(L1,1,*)=h1 __conArrayGet(h1,0,1,1)=h2 __conArrayGet(h1,0,1,2)=h3 "
    "__conGetNL(h3,*) __conRLockC(h2,*,*) __conPutCL(0,*,3)=h4 __conUnlockC(h2) "
    "__conPutNL(h3,2)=h3 __conArrayPut(h1,h3,1,2) __conRelease(h3) __conRelease(h2) "
    "__conRelease(h1) __conReturn(L1,h4) __conRelease(h4)";
const std::vector<std::string> LOCKED_COPY = {
    "__conRLockC(h2,*,*) __conPutCL(0,*,3)=h4 __conUnlockC(h2)"};

struct Case {
    const char* what;
    std::string trace;
    bool same;       // sameCalls holds
    bool resultLast; // resultLast holds
};

TEST(TraceRules, SoundOrdersPassAndFaultsFail) {
    const Case cases[] = {
        {"as expected", EXPECTED, true, true},
        {"releases in another order, the slot met before the image",
         "__conParam(L1,1,*)=h1 __conArrayGet(h1,0,1,2)=h2 __conGetNL(h2,*) "
         "__conArrayGet(h1,0,1,1)=h3 __conRLockC(h3,*,*) __conPutCL(0,*,3)=h4 __conUnlockC(h3) "
         "__conPutNL(h2,2)=h2 __conArrayPut(h1,h2,1,2) __conRelease(h1) __conRelease(h3) "
         "__conRelease(h2) __conReturn(L1,h4) __conRelease(h4)",
         true, true},
        {"a release missing",
         "__conParam(L1,1,*)=h1 __conArrayGet(h1,0,1,1)=h2 __conArrayGet(h1,0,1,2)=h3 "
         "__conGetNL(h3,*) __conRLockC(h2,*,*) __conPutCL(0,*,3)=h4 __conUnlockC(h2) "
         "__conPutNL(h3,2)=h3 __conArrayPut(h1,h3,1,2) __conRelease(h3) __conRelease(h1) "
         "__conReturn(L1,h4) __conRelease(h4)",
         false, true},
        {"a handle released twice",
         "__conParam(L1,1,*)=h1 __conArrayGet(h1,0,1,1)=h2 __conArrayGet(h1,0,1,2)=h3 "
         "__conGetNL(h3,*) __conRLockC(h2,*,*) __conPutCL(0,*,3)=h4 __conUnlockC(h2) "
         "__conPutNL(h3,2)=h3 __conArrayPut(h1,h3,1,2) __conRelease(h3) __conRelease(h2) "
         "__conRelease(h2) __conRelease(h1) __conReturn(L1,h4) __conRelease(h4)",
         false, true},
        {"the image released before its unlock",
         "__conParam(L1,1,*)=h1 __conArrayGet(h1,0,1,1)=h2 __conArrayGet(h1,0,1,2)=h3 "
         "__conGetNL(h3,*) __conRLockC(h2,*,*) __conPutCL(0,*,3)=h4 __conRelease(h2) "
         "__conUnlockC(h2) __conPutNL(h3,2)=h3 __conArrayPut(h1,h3,1,2) __conRelease(h3) "
         "__conRelease(h1) __conReturn(L1,h4) __conRelease(h4)",
         false, true},
        {"the string made after the image's unlock",
         "__conParam(L1,1,*)=h1 __conArrayGet(h1,0,1,1)=h2 __conArrayGet(h1,0,1,2)=h3 "
         "__conGetNL(h3,*) __conRLockC(h2,*,*) __conUnlockC(h2) __conPutCL(0,*,3)=h4 "
         "__conPutNL(h3,2)=h3 __conArrayPut(h1,h3,1,2) __conRelease(h3) __conRelease(h2) "
         "__conRelease(h1) __conReturn(L1,h4) __conRelease(h4)",
         false, true},
        {"the slot read after it was filled again",
         "__conParam(L1,1,*)=h1 __conArrayGet(h1,0,1,1)=h2 __conArrayGet(h1,0,1,2)=h3 "
         "__conRLockC(h2,*,*) __conPutCL(0,*,3)=h4 __conUnlockC(h2) __conPutNL(h3,2)=h3 "
         "__conGetNL(h3,*) __conArrayPut(h1,h3,1,2) __conRelease(h3) __conRelease(h2) "
         "__conRelease(h1) __conReturn(L1,h4) __conRelease(h4)",
         false, true},
        {"a call after the result",
         "__conParam(L1,1,*)=h1 __conArrayGet(h1,0,1,1)=h2 __conArrayGet(h1,0,1,2)=h3 "
         "__conGetNL(h3,*) __conRLockC(h2,*,*) __conPutCL(0,*,3)=h4 __conUnlockC(h2) "
         "__conReturn(L1,h4) __conPutNL(h3,2)=h3 __conArrayPut(h1,h3,1,2) __conRelease(h3) "
         "__conRelease(h2) __conRelease(h1) __conRelease(h4)",
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.same, bool(csxtest::sameCalls(EXPECTED, c.trace, LOCKED_COPY)));
        EXPECT_EQ(c.resultLast, bool(csxtest::resultLast(c.trace)));
    }
}

} // namespace
