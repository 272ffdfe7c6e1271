// Values as the runtime holds them: how each describes itself, the readers'
// conversions, and no floating-point exception whatever number a value holds.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "standin.h"

namespace {

using csxtest::lastFault;
using csxtest::Standin;
using xh::Value;

// A double given as its bits, passed as the two stack words a double
// occupies, so the test never loads it into an x87 register itself.
ContainerHandle putBits(std::uint64_t bits) {
    // The cast passes through void* to change the signature: in this 32-bit build an unsigned long
    // is one stack word, so two of them fill the slots of one double.
    auto put =
        reinterpret_cast<ContainerHandle(__cdecl*)(ContainerHandle, unsigned long, unsigned long)>(
            reinterpret_cast<void*>(&__conPutND));
    // The low word goes first, as a little-endian double lies in memory: INFINITY_BITS is passed
    // as 0, then 0x7FF00000.
    return put(0, static_cast<unsigned long>(bits), static_cast<unsigned long>(bits >> 32));
}

// All exponent bits are set and the top fraction bit is clear, which makes it signalling; the
// lowest bit keeps the fraction nonzero, as a zero fraction would mean infinity.
const std::uint64_t SIGNALLING_NAN = 0x7FF0000000000001ull;
const std::uint64_t QUIET_NAN = 0x7FF8000000000000ull;
const std::uint64_t SMALLEST_DENORMAL = 1;
const std::uint64_t INFINITY_BITS = 0x7FF0000000000000ull;

TEST_F(Standin, ValuesDescribeAsXbase) {
    // The same number reads differently by how it was put: 5 through __conPutNL gives "5", 5.0
    // through __conPutND gives "5.0". In strings the NUL, the quote, the backslash and bytes
    // outside printable ASCII come out as \x and two uppercase hex digits.
    struct Case {
        ContainerHandle h;
        unsigned long type;
        const char* text;
    } cases[] = {
        {__conNew(0), XPP_UNDEF, "NIL"},
        {__conPutNL(0, 5), XPP_NUMERIC, "5"},
        {__conPutNL(0, -2147483647 - 1), XPP_NUMERIC, "-2147483648"},
        {__conPutND(0, 5.0), XPP_NUMERIC, "5.0"},
        {__conPutND(0, 0.9), XPP_NUMERIC, "0.9"},
        {__conPutND(0, -0.0), XPP_NUMERIC, "-0.0"},
        {__conPutND(0, 4294967295.0), XPP_NUMERIC, "4294967295.0"},
        {__conPutND(0, 1e20), XPP_NUMERIC, "1e+20"},
        {putBits(QUIET_NAN), XPP_NUMERIC, "NaN"},
        {putBits(INFINITY_BITS | (1ull << 63)), XPP_NUMERIC, "-Inf"},
        {__conPutL(0, 7), XPP_LOGICAL, ".T."},
        {__conPutL(0, 0), XPP_LOGICAL, ".F."},
        {__conPutC(0, "ab"), XPP_CHARACTER, "\"ab\""},
        {__conPutCL(0, "a\0b\"\\\x7F\xE9", 7), XPP_CHARACTER, "\"a\\x00b\\x22\\x5C\\x7F\\xE9\""},
        {xhPutDate(0, 20261223), XPP_DATE, "D\"20261223\""},
        {xhPutBlock(
             0, [](XppParamList, void*) {}, nullptr),
         XPP_BLOCK, "{|| }"},
    };
    for (const Case& c : cases) {
        Value v(c.h);
        EXPECT_EQ(c.text, v.text());
        EXPECT_EQ(c.type, v.type()) << c.text;
    }

    Value x = Value::str("x");
    Value inner = Value::array({&x});
    Value one = Value::num(1);
    Value outer = Value::array({&one, &inner});
    EXPECT_EQ("{1, {\"x\"}}", outer.text());
    // Both sides are built with an explicit length, since a plain C string would end at the NUL
    // and compare only "a".
    EXPECT_EQ(std::string("a\0b", 3), Value::str(std::string("a\0b", 3)).bytes());

    // The returned length is the whole text, whatever the buffer holds.
    char small[4] = "zzz";
    EXPECT_EQ(10u, xhDescribe(outer.handle(), small, sizeof small));
    // Four bytes hold three characters and the terminator, so the text is cut but still ends
    // properly.
    EXPECT_STREQ("{1,", small);
}

// A numeric carries its decimals and the places of its integer part through
// every copy; the put picks an integer only for a whole number with none.
TEST_F(Standin, NumbersCarryTheirDecimalsThroughCopies) {
    // An integer is picked only where nothing is lost: 9.0 with 0 decimals becomes "9", but -0.0
    // would lose its sign and 3e9 exceeds a 32-bit long, so both stay real. Negative inputs settle
    // at fixed values: decimals -7 reads back as -1, as after a plain __conPutND, and digits -2 as
    // 0.
    struct Case {
        ContainerHandle h;
        const char* text;
        int decimals;
        int digits;
    } cases[] = {
        {xhPutNumber(0, 2.25, 2, 0), "2.25", 2, 0},  {xhPutNumber(0, 9.0, 2, 0), "9.0", 2, 0},
        {xhPutNumber(0, 9.0, 0, 0), "9", 0, 0},      {xhPutNumber(0, 45.0, 0, 3), "45", 0, 3},
        {xhPutNumber(0, -0.0, 0, 0), "-0.0", 0, 0},  {xhPutNumber(0, 3e9, 0, 0), "3e+09", 0, 0},
        {xhPutNumber(0, 0.5, -7, -2), "0.5", -1, 0}, {__conPutNL(0, 5), "5", 0, 0},
        {__conPutND(0, 5.0), "5.0", -1, 0},
    };
    for (const Case& c : cases) {
        Value v(c.h);
        // The value goes into an array element, out again as an argument and then through
        // __conParam, so a step that dropped the format would show here.
        Value holder(__conNewArray(1, 1));
        __conArrayPut(holder.handle(), v.handle(), 1, 0);
        xh::Call call;
        call.arg(holder.at(1));
        ContainerHandle param = __conParam(call.list(), 1, nullptr);
        // No case expects 99, so a reader that reports success without storing is caught.
        int decimals = 99, digits = 99;
        ASSERT_EQ(0, xhNumberFormat(param, &decimals, &digits)) << c.text;
        EXPECT_EQ(c.text, v.text());
        EXPECT_EQ(c.decimals, decimals) << c.text;
        EXPECT_EQ(c.digits, digits) << c.text;
        __conRelease(param);
    }
    Value text = Value::str("1");
    EXPECT_NE(0, xhNumberFormat(text.handle(), nullptr, nullptr));
}

TEST_F(Standin, ReadersConvertNumbersAndRefuseOtherTypes) {
    // The fraction is cut toward zero, then the low 32 bits are kept: 4294967297.5 becomes 2^32 +
    // 1, which gives 1, and 4294967295 has all 32 bits set, which gives -1. Infinity and NaN give
    // 0.
    struct Case {
        double given;
        long asLong;
    } cases[] = {
        {3.9, 3},
        {-3.9, -3},
        {4294967295.0, -1},
        {2147483648.0, -2147483647 - 1},
        {4294967297.5, 1},
        {9223372036854775808.0, 0},  // 2^63
        {-9223372036854775808.0, 0}, // -2^63
        {HUGE_VAL, 0},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        Value v = Value::real(c.given);
        // Several cases expect 0, so the start value must differ from it to prove that the reader
        // stored something.
        long got = 12345;
        EXPECT_EQ(0, __conGetNL(v.handle(), &got));
        EXPECT_EQ(c.asLong, got) << c.given;
    }

    Value least = Value::num(-2147483647 - 1);
    double d = 0;
    EXPECT_EQ(0, __conGetND(least.handle(), &d));
    EXPECT_EQ(-2147483648.0, d);

    Value yes = Value::logical(true);
    int b = 0;
    EXPECT_EQ(0, __conGetL(yes.handle(), &b));
    EXPECT_EQ(1, b);

    // A mismatch leaves the out-value alone and reports failure.
    Value text = Value::str("5");
    long n = 77;
    d = 7.5;
    b = 3;
    EXPECT_NE(0, __conGetNL(text.handle(), &n));
    EXPECT_NE(0, __conGetND(yes.handle(), &d));
    EXPECT_NE(0, __conGetL(Value::num(1).handle(), &b));
    EXPECT_EQ(77, n);
    EXPECT_EQ(7.5, d);
    EXPECT_EQ(3, b);
}

unsigned short controlWord() {
    unsigned short cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
// Exception flags still set when this unmasks them would trap at a following x87 instruction, so
// clear them with fnclex first.
void loadControlWord(unsigned short cw) {
    __asm__ volatile("fldcw %0" : : "m"(cw));
}
unsigned short statusWord() {
    unsigned short sw;
    __asm__ volatile("fnstsw %0" : "=m"(sw));
    return sw;
}

// Static storage, because the captureless lambda given to call.run cannot reach the test's locals.
std::uint64_t parndBits[3];
long parnlGot[3];

// Results are only collected while exceptions are unmasked; the expectations run after the saved
// control word is back, so the test framework's own arithmetic cannot trap.
TEST_F(Standin, NoFloatingPointExceptionWithEveryExceptionUnmasked) {
    const std::uint64_t inputs[] = {SIGNALLING_NAN, SMALLEST_DENORMAL, QUIET_NAN};
    std::vector<Value> values;
    for (std::uint64_t bits : inputs)
        values.emplace_back(putBits(bits));
    xh::Call call;
    for (const Value& v : values)
        call.arg(v);
    Value abc = Value::str("abc");
    Value result;
    std::string described[3];
    long asLong[3];
    // Kept as integers so that comparing them never loads a NaN or denormal into the x87.
    std::uint64_t asReal[3];
    int substrStatus;

    unsigned short saved = controlWord();
    // The low six bits mask one exception each, and clearing a bit lets that exception trap:
    // 0x037F would become 0x0340.
    unsigned short unmasked = static_cast<unsigned short>(saved & ~0x3F);
    __asm__ volatile("fnclex");
    loadControlWord(unmasked);
    for (int i = 0; i < 3; ++i) {
        ContainerHandle h = values[i].handle();
        described[i] = xh::describe(h);
        __conGetNL(h, &asLong[i]);
        __conGetND(h, reinterpret_cast<double*>(&asReal[i]));
    }
    // __parnd hands back st(0); the signalling NaN comes back quiet.
    call.run([](XppParamList list) {
        for (int i = 0; i < 3; ++i) {
            parnlGot[i] = __parnl(list, i + 1);
            // The denormal is left out because storing it from st(0) into a double would itself
            // raise underflow here, in the test's own code.
            if (i != 1) {
                double d = __parnd(list, i + 1);
                std::memcpy(&parndBits[i], &d, sizeof d);
            }
        }
        __ret(list);
    });
    substrStatus = __conCall(result.handle(), "SUBSTR", 2, abc.handle(), values[0].handle());
    Value tenth = Value::real(0.1);
    std::string tenthText = tenth.text();
    unsigned short after = controlWord();
    // Read before fnclex, which would wipe the evidence.
    unsigned short flags = statusWord() & 0x3F;
    __asm__ volatile("fnclex");
    loadControlWord(saved);

    // An unchanged control word shows that any masking done inside the calls was undone, and the
    // zero flags that no exception was left recorded.
    EXPECT_EQ(unmasked, after);
    EXPECT_EQ(0, flags);
    EXPECT_EQ("NaN", described[0]);
    EXPECT_EQ("5e-324", described[1]);
    EXPECT_EQ("0.1", tenthText);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0, asLong[i]);
        EXPECT_EQ(0, parnlGot[i]);
        EXPECT_EQ(inputs[i], asReal[i]) << "bits must pass unchanged";
    }
    // Loading a signalling NaN sets its top fraction bit and keeps the rest, so 0x7FF0000000000001
    // returns as 0x7FF8000000000001.
    EXPECT_EQ(QUIET_NAN | 1, parndBits[0]);
    EXPECT_EQ(QUIET_NAN, parndBits[2]);
    EXPECT_EQ(0, substrStatus);
    EXPECT_EQ("\"abc\"", result.text());
}

TEST_F(Standin, NullTextIsAFaultAndStoresEmpty) {
    Value a(__conPutC(0, nullptr));
    EXPECT_EQ("\"\"", a.text());
    EXPECT_EQ("__conPutC: null text; stored \"\"", lastFault());
    Value b(__conPutCL(0, nullptr, 3));
    EXPECT_EQ("\"\"", b.text());
    EXPECT_EQ(2, xh::counts().faults);
    // A null pointer with length 0 is accepted as an empty string, so the fault count stays at 2.
    Value c(__conPutCL(0, nullptr, 0));
    EXPECT_EQ("\"\"", c.text());
    EXPECT_EQ(2, xh::counts().faults);
    xhClearFaults();
}

} // namespace
