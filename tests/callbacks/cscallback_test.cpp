// CSCALLBACK: which codes give an address, and what happens to the calling
// thread's current callback name.
#include <set>
#include <string>

#include "support/callbacks.h"
#include "support/calls.h"
#include "support/fpu.h"
#include "support/native.h"
#include "support/threads.h"

using csxtest::Arg;
using csxtest::callbackAddress;
using csxtest::Callbacks;
using csxtest::callNative;
using csxtest::cscallback;
using csxtest::currentControlWord;
using csxtest::num;
using csxtest::signatures;
using csxtest::str;
using xh::Value;

namespace {

// The result of calling the trampoline at address with some arguments.
unsigned long callSome(unsigned long address, long code) {
    return callNative(address, csxtest::someArguments(code), currentControlWord()).eax;
}

} // namespace

TEST_F(Callbacks, ExactlyTheListedCodesGiveAnAddress) {
    std::set<unsigned long> addresses;
    for (const csxtest::Signature& s : signatures) {
        unsigned long address = callbackAddress("RECORD", s.code);
        EXPECT_NE(0u, address) << "code " << s.code;
        EXPECT_EQ(address, callbackAddress("OTHER", s.code))
            << "code " << s.code << ": same on every call";
        addresses.insert(address);
    }
    EXPECT_EQ(csxtest::SIGNATURE_COUNT, addresses.size()) << "one trampoline per code";

    // Every neighbour of a code that is no code itself, the code negated, and
    // a few far from all of them.
    std::set<long> refused = {0, -1, 300, 999, 2147483647L, -2147483647L - 1};
    for (const csxtest::Signature& s : signatures)
        refused.insert({s.code - 1, s.code + 1, -s.code});
    for (long code : refused) {
        if (!csxtest::isSignatureCode(code)) {
            EXPECT_EQ(0u, callbackAddress("RECORD", code)) << "code " << code;
        }
    }
}

// csx.ch, which programs include, names the same codes as the tests' list,
// in its order: a code added to one and not the other fails here.
TEST(Header, DefinesTheListedCodes) {
    std::vector<long> header, listed;
    for (const csxtest::HeaderCode& h : csxtest::headerCodes())
        header.push_back(h.code);
    for (const csxtest::Signature& s : signatures)
        listed.push_back(s.code);
    EXPECT_EQ(listed, header);
}

TEST_F(Callbacks, AnAddressIsTheSameOnEveryThread) {
    std::vector<unsigned long> here, there;
    for (const csxtest::Signature& s : signatures)
        here.push_back(callbackAddress("RECORD", s.code));
    csxtest::onNewThread([&] {
        for (const csxtest::Signature& s : signatures)
            there.push_back(callbackAddress("ELSEWHERE", s.code));
    });
    EXPECT_EQ(here, there);
}

// Each case first stores OTHER, which answers 9, and keeps its address, because the call under
// test returns none. If the bad code left the old name in place, the trampoline would give 9 and
// RECORD would log nothing.
TEST_F(Callbacks, ABadOrMissingCodeStillStoresTheName) {
    xh::Function other("OTHER", [](XppParamList list) { __retnl(list, 9); });
    const struct {
        const char* what;
        std::vector<Arg> second;
    } cases[] = {
        {"code 999", {num(999)}},       {"code 400", {num(400)}}, {"code as text", {str("401")}},
        {"code NIL", {csxtest::nil()}}, {"no code", {}},
    };
    for (const auto& t : cases) {
        calls.clear();
        unsigned long address = callbackAddress("OTHER", 401);
        ASSERT_NE(0u, address);
        std::vector<Arg> args = {str("RECORD")};
        args.insert(args.end(), t.second.begin(), t.second.end());
        Value result = cscallback(args);
        EXPECT_TRUE(result.type() & XPP_NUMERIC) << t.what;
        EXPECT_EQ(0.0, result.nd()) << t.what;
        EXPECT_EQ(0u, callSome(address, 401)) << t.what;
        EXPECT_EQ(1u, calls.size()) << t.what << ": the trampoline calls the name stored";
    }
}

TEST_F(Callbacks, AnUnusableNameGivesZeroAndLeavesNoName) {
    const struct {
        const char* what;
        Arg first;
    } cases[] = {
        {"empty name", str("")},
        {"numeric name", num(123)},
        {"NIL name", csxtest::nil()},
        {"logical name", csxtest::logical(true)},
        // Nothing before the zero byte: no function could be called by it.
        {"name starting with a zero byte", str(std::string("\0RECORD", 7))},
    };
    // RECORD is stored anew for each case. Otherwise the name cleared by the case before would
    // make this one pass without testing anything.
    for (const auto& t : cases) {
        unsigned long address = callbackAddress("RECORD", 401);
        ASSERT_NE(0u, address);
        Value result = cscallback({t.first, num(401)});
        EXPECT_TRUE(result.type() & XPP_NUMERIC) << t.what;
        EXPECT_EQ(0.0, result.nd()) << t.what;

        calls.clear();
        // The count is taken after CSCALLBACK, whose own parameter reads are runtime calls, so the
        // difference covers the trampoline alone.
        long before = xh::counts().calls;
        EXPECT_EQ(0u, callSome(address, 401)) << t.what;
        EXPECT_EQ(before, xh::counts().calls) << t.what << ": no runtime call without a name";
        EXPECT_TRUE(calls.empty()) << t.what << ": the name stored before is gone";
    }

    Value result = cscallback({});
    EXPECT_EQ(0.0, result.nd()) << "no parameters at all";
}

TEST_F(Callbacks, ANameIsCutTo255Characters) {
    // Six letters of RECORD and 249 of X make exactly 255 characters.
    const std::string name255 = "RECORD" + std::string(249, 'X');
    int reached = 0;
    xh::Function longest(name255.c_str(), [&](XppParamList list) {
        ++reached;
        __retnl(list, 255);
    });
    // The lengths add no Y, one Y and 145 Y. The function is registered under the 255-character
    // name only, so the longer names reach it only when everything from the first Y on is cut.
    for (size_t length : {255u, 256u, 400u}) {
        reached = 0;
        std::string name = name255 + std::string(length - 255, 'Y');
        unsigned long address = callbackAddress(name.c_str(), 401);
        ASSERT_NE(0u, address) << length << " characters";
        EXPECT_EQ(255u, callSome(address, 401)) << length << " characters";
        EXPECT_EQ(1, reached) << length << " characters";
    }
}

TEST_F(Callbacks, AThreadWithoutABufferStoresNothingAndCallsNothing) {
    std::vector<unsigned long> addresses;
    for (const csxtest::Signature& s : signatures)
        addresses.push_back(callbackAddress("RECORD", s.code));

    double selected = -1;
    std::vector<unsigned long> results;
    long runtimeCalls = -1;
    csxtest::onEarlyThread([&] {
        selected = cscallback({str("RECORD"), num(401)}).nd();
        long before = xh::counts().calls;
        for (size_t i = 0; i < addresses.size(); ++i)
            results.push_back(callSome(addresses[i], signatures[i].code));
        runtimeCalls = xh::counts().calls - before;
    });
    EXPECT_EQ(0.0, selected) << "CSCALLBACK on a thread that has no buffer";
    EXPECT_EQ(std::vector<unsigned long>(csxtest::SIGNATURE_COUNT, 0), results);
    EXPECT_EQ(0, runtimeCalls);
    EXPECT_TRUE(calls.empty());

    calls.clear();
    EXPECT_EQ(0u, callSome(addresses[csxtest::signatureIndex(401)], 401));
    EXPECT_EQ(1u, calls.size()) << "this thread's name is untouched";
}
