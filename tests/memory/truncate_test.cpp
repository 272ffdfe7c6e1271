// The one conversion of Xbase++ numbers to raw 32-bit values, called directly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/fpu.h"
#include "values/truncate.h"

namespace {

using csxtest::Fpu;

// Powers of two are exact in a double, so the rows built from them sit precisely on the limits of
// 32-bit and 64-bit integers.
const double TWO_31 = 2147483648.0;
const double TWO_32 = 4294967296.0;
const double TWO_63 = 9223372036854775808.0;
const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
const double INFINITE = std::numeric_limits<double>::infinity();
// The largest double below 2^63: 2^63 - 1024.
const double BELOW_TWO_63 = 9223372036854774784.0;

struct ModularCase {
    double value;
    // The low 32 bits of the value once its fraction is cut off. For -TWO_32 - 5 that is
    // -4294967301 modulo 2^32, which is 4294967291 or 0xFFFFFFFB.
    unsigned long expected;
};

// Wrapping holds for magnitudes below 2^63: 2^63 - 1024 keeps its low bits, 0xFFFFFC00. From 2^63
// on, and for NaN and the infinities, the rows expect 0.
const ModularCase modularCases[] = {
    {0.0, 0},
    {0.9, 0},
    {-0.9, 0},
    {-0.0, 0},
    {0x12345678 + 0.9, 0x12345678},
    {1.9, 1},
    {-1.0, 0xFFFFFFFF},
    {-1.5, 0xFFFFFFFF},
    {-2.0, 0xFFFFFFFE},
    {TWO_32 - 1, 0xFFFFFFFF},
    {TWO_32 - 0.5, 0xFFFFFFFF},
    {TWO_31, 0x80000000},
    {-TWO_31, 0x80000000},
    {TWO_31 - 1, 0x7FFFFFFF},
    {TWO_32, 0},
    {TWO_32 + 5, 5},
    {-TWO_32 - 5, 0xFFFFFFFB},
    {BELOW_TWO_63, 0xFFFFFC00},
    {-BELOW_TWO_63, 0x00000400},
    {TWO_63, 0},
    {-TWO_63, 0},
    {1e300, 0},
    {-1e300, 0},
    {NOT_A_NUMBER, 0},
    {-NOT_A_NUMBER, 0},
    {INFINITE, 0},
    {-INFINITE, 0},
    {5e-324, 0},
};

struct SignedCase {
    double value;
    long expected;
};

// Both the true result for -TWO_31 and the answer for NaN, the infinities and values that do not
// fit, so the number alone cannot tell them apart. -TWO_31 - 0.5 still fits, because its fraction
// is dropped first.
const long LONG_MIN_VALUE = std::numeric_limits<long>::min();

const SignedCase signedCases[] = {
    {0.0, 0},
    {0.9, 0},
    {-1.9, -1},
    {1.9, 1},
    {TWO_31 - 1, 2147483647},
    {TWO_31 - 0.5, 2147483647},
    {-TWO_31, LONG_MIN_VALUE},
    {-TWO_31 - 0.5, LONG_MIN_VALUE},
    {TWO_31, LONG_MIN_VALUE},
    {TWO_32 - 1, LONG_MIN_VALUE},
    {TWO_63, LONG_MIN_VALUE},
    {NOT_A_NUMBER, LONG_MIN_VALUE},
    {INFINITE, LONG_MIN_VALUE},
    {-INFINITE, LONG_MIN_VALUE},
};

} // namespace

TEST(Truncate, ModularTowardZeroLow32Bits) {
    for (const ModularCase& c : modularCases)
        EXPECT_EQ(c.expected, csx::truncateModular(&c.value)) << "for " << c.value;
}

TEST(Truncate, SignedTowardZeroIndefiniteOutsideRange) {
    for (const SignedCase& c : signedCases)
        EXPECT_EQ(c.expected, csx::truncateSigned(&c.value)) << "for " << c.value;
}

// Whatever rounding mode and masks the caller runs with, the conversion
// chops, raises nothing and leaves the control word and the flags clear.
TEST(Truncate, KeepsCallerControlWordAndRaisesNothing) {
    for (unsigned short control : csxtest::CALLER_CONTROL_WORDS) {
        for (const ModularCase& c : modularCases) {
            // Starts at 1 so that a conversion that stored nothing would fail on the rows that
            // expect another value.
            unsigned long got = 1;
            Fpu after = csxtest::runUnder(control, [&] { got = csx::truncateModular(&c.value); });
            EXPECT_EQ(c.expected, got) << "for " << c.value << " under " << std::hex << control;
            EXPECT_EQ(control, after.control) << "for " << c.value;
            EXPECT_EQ(0, after.status & (csxtest::FPU_EXCEPTIONS | csxtest::FPU_ERROR_SUMMARY))
                << "for " << c.value << " under " << std::hex << control;
        }
        for (const SignedCase& c : signedCases) {
            long got = 1;
            Fpu after = csxtest::runUnder(control, [&] { got = csx::truncateSigned(&c.value); });
            EXPECT_EQ(c.expected, got) << "for " << c.value << " under " << std::hex << control;
            EXPECT_EQ(control, after.control) << "for " << c.value;
            EXPECT_EQ(0, after.status & (csxtest::FPU_EXCEPTIONS | csxtest::FPU_ERROR_SUMMARY))
                << "for " << c.value << " under " << std::hex << control;
        }
    }
}

// The fixture itself: a NaN stored with the invalid-operation exception
// unmasked does leave a pending exception, so the check above can see one.
TEST(Truncate, UnguardedStoreOfNaNIsSeen) {
    // Bit 0 of this control word is clear, which unmasks invalid operation on the x87. The store
    // pops the register stack, so the assembly has to declare st as clobbered.
    Fpu after = csxtest::runUnder(0x027E, [] {
        volatile double value = NOT_A_NUMBER;
        long long stored;
        double loaded = value;
        __asm__ volatile("fistpll %0" : "=m"(stored) : "t"(loaded) : "st");
        (void)stored;
    });
    // Both bits matter: the invalid flag is also set when the exception is masked, while the error
    // summary needs an unmasked one.
    EXPECT_EQ(csxtest::FPU_INVALID | csxtest::FPU_ERROR_SUMMARY,
              after.status & (csxtest::FPU_INVALID | csxtest::FPU_ERROR_SUMMARY));
}
