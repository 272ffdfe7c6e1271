// Every trampoline, called through the addresses CSCALLBACK gives, as
// C code calls them.
#include <cmath>
#include <limits>
#include <string>

#include "support/callbacks.h"
#include "support/fpu.h"
#include "support/native.h"
#include "support/threads.h"

using csxtest::callbackAddress;
using csxtest::Callbacks;
using csxtest::callNative;
using csxtest::currentControlWord;
using csxtest::NativeResult;
using csxtest::signatures;
using xh::Value;

namespace {

using Strings = std::vector<std::string>;

const char abc[] = "abc";
const char empty[] = "";

// The text's address goes into a single 32-bit argument slot, so pointers must fit an unsigned
// long. The texts are namespace constants and outlive every call that receives them.
unsigned long address(const char* text) {
    return reinterpret_cast<unsigned long>(text);
}

// Distinct arguments for CallbackUlongN, most of them 2^31 or more.
std::vector<unsigned long> ulongSlots(int count) {
    // For a count of 3 the slots are 0xFFFFFFFF, 0x11111111 and 0x22222222. Since no two are
    // equal, a swapped or repeated argument shows up in the comparison. The largest factor used is
    // 9, giving 0x99999999, so the product never overflows.
    std::vector<unsigned long> slots{0xFFFFFFFFul};
    for (int i = 1; i < count; ++i)
        slots.push_back(0x11111111ul * static_cast<unsigned long>(i));
    return slots;
}

// A signature whose arguments are all unsigned 32-bit numbers.
bool allUnsigned(const csxtest::Signature& s) {
    for (int i = 0; i < s.arguments(); ++i)
        if (s.kind(i) != 'u')
            return false;
    return true;
}

// The values are printed unsigned: 0xFFFFFFFF is expected as 4294967295, not as -1.
Strings asNumbers(const std::vector<unsigned long>& slots) {
    Strings all;
    for (unsigned long v : slots)
        all.push_back(std::to_string(v));
    return all;
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
// Powers of two, and 2^32 - 1 as well, are exact in a double, so the boundary cases below test the
// conversion and not a rounded input.
const double TWO32 = 4294967296.0;
const double TWO63 = 9223372036854775808.0;

} // namespace

TEST_F(Callbacks, EveryTrampolinePassesItsArgumentsAndRemovesThem) {
    struct Case {
        long code;
        std::vector<unsigned long> slots;
        Strings received;
        long removed;
    };
    std::vector<Case> cases = {
        {100, {1, 2, 0xFFFFFFFF, 0xFFFFFFFF}, {"1", "2", "-2147483648", "4294967295"}, 16},
        {100, {0x80000000, 0, 0x7FFFFFFF, 0}, {"2147483648", "0", "2147483647", "0"}, 16},
        {100, {0, 0, 0x80000000, 7}, {"0", "0", "-2147483648", "7"}, 16},
        {200, {0xFFFB, 7, address(abc)}, {"-5", "7", "\"abc\""}, 12},
        // Only the low half of a 16-bit argument's slot counts.
        {200, {0xABCDFFFF, 0x12348000, address(empty)}, {"-1", "-32768", "\"\""}, 12},
        {200, {0x7FFF, 0xFFFF0001, 0}, {"32767", "1", "\"\""}, 12},
    };
    for (const csxtest::Signature& s : signatures)
        if (allUnsigned(s))
            cases.push_back({s.code, ulongSlots(s.arguments()),
                             asNumbers(ulongSlots(s.arguments())), 4L * s.arguments()});

    reply = [](XppParamList list) { __retnl(list, 1000 + __partype(list, 0)); };
    for (const Case& t : cases) {
        calls.clear();
        unsigned long trampoline = callbackAddress("RECORD", t.code);
        ASSERT_NE(0u, trampoline) << "code " << t.code;
        NativeResult r = callNative(trampoline, t.slots, currentControlWord());
        EXPECT_EQ(t.removed, r.removed) << "code " << t.code << ": bytes removed";
        unsigned long expected = 1000 + t.slots.size();
        const csxtest::Signature& s = signatures[csxtest::signatureIndex(t.code)];
        EXPECT_EQ(expected, csxtest::resultAsC(s, r.eax)) << "code " << t.code;
        ASSERT_EQ(1u, calls.size()) << "code " << t.code;
        EXPECT_EQ(t.received, calls[0]) << "code " << t.code;
    }
}

TEST_F(Callbacks, UlongResultsAreTruncatedModulo2To32) {
    const struct {
        const char* what;
        std::function<void(XppParamList)> answer;
        unsigned long expected;
    } cases[] = {
        {"3.9", [](XppParamList l) { __retnd(l, 3.9); }, 3},
        {"-3.9", [](XppParamList l) { __retnd(l, -3.9); }, 0xFFFFFFFD},
        {"-1", [](XppParamList l) { __retnd(l, -1.0); }, 0xFFFFFFFF},
        {"2^32 - 1", [](XppParamList l) { __retnd(l, TWO32 - 1); }, 0xFFFFFFFF},
        {"2^32", [](XppParamList l) { __retnd(l, TWO32); }, 0},
        {"2^32 + 1.5", [](XppParamList l) { __retnd(l, TWO32 + 1.5); }, 1},
        {"2^31 + 0.5", [](XppParamList l) { __retnd(l, 2147483648.5); }, 0x80000000},
        {"-2^63", [](XppParamList l) { __retnd(l, -TWO63); }, 0},
        {"2^63", [](XppParamList l) { __retnd(l, TWO63); }, 0},
        {"1e300", [](XppParamList l) { __retnd(l, 1e300); }, 0},
        {"NaN", [](XppParamList l) { __retnd(l, NaN); }, 0},
        {"integer 7", [](XppParamList l) { __retnl(l, 7); }, 7},
        {"a string", [](XppParamList l) { __conReturn(l, Value::str("12").handle()); }, 0},
        {"NIL", [](XppParamList l) { __ret(l); }, 0},
    };
    for (const csxtest::Signature& s : signatures) {
        if (s.result != csxtest::Narrowing::Modular)
            continue;
        unsigned long trampoline = callbackAddress("RECORD", s.code);
        std::vector<unsigned long> slots =
            allUnsigned(s) ? ulongSlots(s.arguments()) : csxtest::someArguments(s.code);
        for (const auto& t : cases) {
            reply = t.answer;
            NativeResult r = callNative(trampoline, slots, currentControlWord());
            EXPECT_EQ(t.expected, r.eax) << "code " << s.code << ", function returned " << t.what;
        }
    }
}

TEST_F(Callbacks, Long4AndShort3NarrowTheirIntegerResults) {
    const struct {
        long code;
        const char* what;
        std::function<void(XppParamList)> answer;
        long expected;
    } cases[] = {
        {100, "-7", [](XppParamList l) { __retnl(l, -7); }, -7},
        {100, "2^31 - 1", [](XppParamList l) { __retnl(l, 0x7FFFFFFF); }, 0x7FFFFFFF},
        {100, "-2^31", [](XppParamList l) { __retnl(l, -2147483647L - 1); }, -2147483647L - 1},
        {100, "a string", [](XppParamList l) { __conReturn(l, Value::str("5").handle()); }, 0},
        {100, "NIL", [](XppParamList l) { __ret(l); }, 0},
        {200, "2^16 + 5", [](XppParamList l) { __retnl(l, 65541); }, 5},
        {200, "2^15", [](XppParamList l) { __retnl(l, 32768); }, -32768},
        {200, "-1", [](XppParamList l) { __retnl(l, -1); }, -1},
        {200, "2^16 - 1", [](XppParamList l) { __retnl(l, 65535); }, -1},
        {200, "-2^15 - 1", [](XppParamList l) { __retnl(l, -32769); }, 32767},
        {200, "a string", [](XppParamList l) { __conReturn(l, Value::str("5").handle()); }, 0},
        {200, "NIL", [](XppParamList l) { __ret(l); }, 0},
    };
    for (const auto& t : cases) {
        reply = t.answer;
        NativeResult r = callNative(callbackAddress("RECORD", t.code),
                                    csxtest::someArguments(t.code), currentControlWord());
        long got = static_cast<long>(
            csxtest::resultAsC(signatures[csxtest::signatureIndex(t.code)], r.eax));
        EXPECT_EQ(t.expected, got) << "code " << t.code << ", function returned " << t.what;
    }
}

TEST_F(Callbacks, TheCallersControlWordSurvivesEveryTrampoline) {
    const unsigned short words[] = {
        0x027F, // 53-bit precision, round to nearest, all exceptions masked
        0x0F7F, // 64-bit precision, toward zero
        0x0B7F, // toward +infinity
        0x0272, // invalid operation, division by zero and overflow unmasked
        0x0672, // the same, toward -infinity
    };
    // The trampolines with a modular result convert a NaN result; a signed
    // argument that fits no signed 32-bit integer is converted too.
    for (unsigned short word : words)
        for (const csxtest::Signature& s : signatures) {
            bool modular = s.result == csxtest::Narrowing::Modular;
            reply = [modular](XppParamList l) {
                if (modular)
                    __retnd(l, NaN);
                else
                    __retnl(l, 5);
            };
            std::vector<unsigned long> slots = csxtest::someArguments(s.code);
            for (int i = 0; i < s.arguments(); ++i)
                if (s.kind(i) == 'l')
                    slots[i] = 0xFFFFFFFF;
            calls.clear();
            NativeResult r = callNative(callbackAddress("RECORD", s.code), slots, word);
            EXPECT_EQ(word, r.controlWord) << "code " << s.code << ", control word " << word;
            EXPECT_EQ(modular ? 0u : 5u, csxtest::resultAsC(s, r.eax))
                << "code " << s.code << ", control word " << word;
            ASSERT_EQ(1u, calls.size());
            for (int i = 0; i < s.arguments(); ++i) {
                if (s.kind(i) == 'l') {
                    EXPECT_EQ("-2147483648", calls[0][i]) << "control word " << word;
                }
            }
        }
}

TEST_F(Callbacks, WithoutANameNoTrampolineCallsTheRuntime) {
    std::vector<unsigned long> addresses;
    for (const csxtest::Signature& s : signatures)
        addresses.push_back(callbackAddress("RECORD", s.code));
    callbackAddress("", 401);
    for (size_t i = 0; i < addresses.size(); ++i) {
        long before = xh::counts().calls;
        NativeResult r = callNative(addresses[i], csxtest::someArguments(signatures[i].code),
                                    currentControlWord());
        EXPECT_EQ(0u, r.eax) << "code " << signatures[i].code;
        EXPECT_EQ(before, xh::counts().calls) << "code " << signatures[i].code;
        EXPECT_EQ(4L * signatures[i].arguments(), r.removed) << "code " << signatures[i].code;
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(Callbacks, AFunctionTheRuntimeCannotCallGivesZeroAndReleasesEverything) {
    for (const csxtest::Signature& s : signatures) {
        unsigned long trampoline = callbackAddress("NO_SUCH_FUNCTION", s.code);
        XhCounts before = xh::counts();
        NativeResult r =
            callNative(trampoline, csxtest::someArguments(s.code), currentControlWord());
        XhCounts after = xh::counts();
        EXPECT_EQ(0u, r.eax) << "code " << s.code;
        EXPECT_EQ(4L * s.arguments(), r.removed) << "code " << s.code;
        EXPECT_LT(before.calls, after.calls) << "code " << s.code << ": the call was tried";
        EXPECT_EQ(before.containers, after.containers) << "code " << s.code;
    }
}

TEST_F(Callbacks, ALaterNameRepointsEveryTrampoline) {
    int f = 0, g = 0;
    Strings gotByG;
    xh::Function fn("F", [&](XppParamList l) {
        ++f;
        __retnl(l, 1);
    });
    xh::Function gn("G", [&](XppParamList l) {
        ++g;
        gotByG = csxtest::parameters(l);
        __retnl(l, 2);
    });
    // Both addresses are fetched before either is called, so G is the name in force. The first
    // trampoline, obtained with F, must therefore reach G and give 2.
    unsigned long first = callbackAddress("F", 401);
    unsigned long second = callbackAddress("G", 402);
    EXPECT_EQ(2u, callNative(first, {11}, currentControlWord()).eax);
    EXPECT_EQ(Strings{"11"}, gotByG);
    EXPECT_EQ(2u, callNative(second, {21, 22}, currentControlWord()).eax);
    EXPECT_EQ((Strings{"21", "22"}), gotByG);
    EXPECT_EQ(0, f);
    EXPECT_EQ(2, g);
    EXPECT_EQ(first, callbackAddress("G", 401));
}

TEST_F(Callbacks, ThreadsKeepTheirOwnNames) {
    xh::Function mine("MINE", [](XppParamList l) { __retnl(l, 1); });
    xh::Function theirs("THEIRS", [](XppParamList l) { __retnl(l, 2); });
    unsigned long trampoline = callbackAddress("MINE", 401);

    // Each start value differs from the expected one, 0 against 2 and 99 against 0, so a lambda
    // that did not run cannot pass.
    unsigned long onTheirs = 0, onFresh = 99;
    long freshCalls = -1;
    csxtest::onNewThread([&] {
        callbackAddress("THEIRS", 401);
        onTheirs = callNative(trampoline, {1}, currentControlWord()).eax;
    });
    csxtest::onNewThread([&] {
        long before = xh::counts().calls;
        onFresh = callNative(trampoline, {1}, currentControlWord()).eax;
        freshCalls = xh::counts().calls - before;
    });
    EXPECT_EQ(2u, onTheirs) << "a thread calls the name it stored";
    EXPECT_EQ(0u, onFresh) << "a thread that stored no name calls nothing";
    EXPECT_EQ(0, freshCalls);
    // Calling after both threads have run shows that storing THEIRS elsewhere did not replace MINE
    // here, which would have given 2.
    EXPECT_EQ(1u, callNative(trampoline, {1}, currentControlWord()).eax)
        << "this thread's name is its own";
}

TEST_F(Callbacks, NestedCallbacksReturnTheirOwnResults) {
    using Ulong1 = unsigned long(__stdcall*)(unsigned long);
    using Ulong2 = unsigned long(__stdcall*)(unsigned long, unsigned long);
    // The address can be fetched before DEPTH exists, because CSCALLBACK only stores the name and
    // the function is looked up when a trampoline is called.
    Ulong1 ulong1 = reinterpret_cast<Ulong1>(callbackAddress("DEPTH", 401));

    // DEPTH(n) calls back into itself until n is 0: 7 + 10 per level.
    xh::Function depth("DEPTH", [&](XppParamList l) {
        unsigned long n = static_cast<unsigned long>(__parnd(l, 1));
        // The inner callback finishes before this level sets its result, so each level needs its
        // own result container. ulong1(3) unwinds as 7, 17, 27, 37.
        __retnd(l, n == 0 ? 7 : ulong1(n - 1) + 10.0);
    });
    EXPECT_EQ(37u, ulong1(3));

    // OUTER points the trampolines at INNER and calls it; OUTER's own result
    // still comes back to its caller, and INNER stays the name afterwards.
    Ulong2 ulong2 = reinterpret_cast<Ulong2>(callbackAddress("OUTER", 402));
    xh::Function inner("INNER", [](XppParamList l) { __retnd(l, __parnd(l, 1) * __parnd(l, 2)); });
    xh::Function outer("OUTER", [&](XppParamList l) {
        callbackAddress("INNER", 402);
        // The trampoline is entered again while OUTER is still running under it, now with INNER as
        // the name. OUTER passes on its argument and 5: for 6 that is 6 * 5 + 1 = 31.
        __retnd(l, ulong2(static_cast<unsigned long>(__parnd(l, 1)), 5) + 1.0);
    });
    callbackAddress("OUTER", 401);
    EXPECT_EQ(31u, ulong1(6));
    // INNER multiplies 3 by 4 and gives 12. Had the name gone back to OUTER, the result would be 3
    // * 5 + 1 = 16.
    EXPECT_EQ(12u, ulong2(3, 4)) << "calls that start afterwards use the name of that moment";
}
