// STRINGOF, BYTEOF, WORDOF, LOGICOF called by name, as a program calls them.
#include <cmath>
#include <limits>

#include "support/calls.h"
#include "support/fpu.h"
#include "support/library.h"
#include "support/runtime_test.h"

namespace {

using namespace csxtest;

// 2^63 is one more than the largest signed 64-bit integer, and a double holds it exactly. Its low
// 32 bits are zero, as are those of -2^63.
const double TWO_63 = 9223372036854775808.0;
const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
const double POSITIVE_INFINITY = std::numeric_limits<double>::infinity();

// A, B, zero, C, D, and a zero after them so that reading "up to the zero
// byte" never depends on what follows the five bytes.
const char bytes[] = {'A', 'B', 0, 'C', 'D', 0};

class Readers : public LibraryTest {};

} // namespace

// A numeric second argument is a length, and zero bytes inside it are kept; with any other type in
// these rows the text ends at the first zero byte. Fractions are cut off: length 3.9 reads 3
// bytes, A, B and the zero.
TEST_F(Readers, StringOfReadsUpToZeroByteOrGivenLength) {
    // The address as a number, so that a fraction can be added: at + 3.5 must read from at + 3,
    // which is "CD".
    unsigned long at = reinterpret_cast<unsigned long>(bytes);
    expectResults({
        {"STRINGOF", {address(bytes)}, R"("AB")"},
        {"STRINGOF", {address(bytes), num(5)}, R"("AB\x00CD")"},
        {"STRINGOF", {address(bytes), num(0)}, R"("")"},
        {"STRINGOF", {address(bytes), num(1)}, R"("A")"},
        {"STRINGOF", {address(bytes), real(3.9)}, R"("AB\x00")"},
        {"STRINGOF", {address(bytes), str("5")}, R"("AB")"},
        {"STRINGOF", {address(bytes), logical(true)}, R"("AB")"},
        {"STRINGOF", {address(bytes), nil()}, R"("AB")"},
        {"STRINGOF", {address(bytes), num(5), str("ignored")}, R"("AB\x00CD")"},
        {"STRINGOF", {real(at + 0.9)}, R"("AB")"},
        {"STRINGOF", {real(at + 3.5)}, R"("CD")"},
        {"STRINGOF", {address(bytes + 3), num(2)}, R"("CD")"},
    });
}

// Two outcomes are kept apart: a numeric address that truncates to 0 gives an empty string
// whatever the length, while an absent or non-numeric address gives NIL. 4294967296 is 2^32, so
// nothing is left of it in the low 32 bits.
TEST_F(Readers, StringOfZeroOrNonNumericAddress) {
    expectResults({
        {"STRINGOF", {num(0)}, R"("")"},
        {"STRINGOF", {num(0), num(10)}, R"("")"},
        {"STRINGOF", {real(0.9)}, R"("")"},
        {"STRINGOF", {real(-0.9), num(10)}, R"("")"},
        // Out of range or not a number: modular truncation gives address 0.
        {"STRINGOF", {real(TWO_63)}, R"("")"},
        {"STRINGOF", {real(-TWO_63), num(4)}, R"("")"},
        {"STRINGOF", {real(4294967296.0)}, R"("")"},
        {"STRINGOF", {real(NOT_A_NUMBER)}, R"("")"},
        {"STRINGOF", {real(POSITIVE_INFINITY), num(4)}, R"("")"},
        {"STRINGOF", {}, "NIL"},
        {"STRINGOF", {nil(), num(4)}, "NIL"},
        {"STRINGOF", {str("1234")}, "NIL"},
        {"STRINGOF", {logical(true)}, "NIL"},
    });
}

// The fraction is dropped toward zero first, then the low 8 or 16 bits are kept. 300 is 256 + 44
// and gives 44; -1.5 becomes -1, all bits set, and gives 255, where rounding down to -2 would give
// 254. 0x12345678 keeps 0x5678, which is 22136.
TEST_F(Readers, ByteOfAndWordOfKeepLowBits) {
    expectResults({
        {"BYTEOF", {num(300)}, "44"},
        {"BYTEOF", {num(-1)}, "255"},
        {"BYTEOF", {real(255.9)}, "255"},
        {"BYTEOF", {real(4294967295.0)}, "255"},
        {"BYTEOF", {real(-1.5)}, "255"},
        {"BYTEOF", {num(256)}, "0"},
        {"BYTEOF", {real(2147483648.0 + 0x7F)}, "127"},
        {"BYTEOF", {real(-0.9)}, "0"},
        {"BYTEOF", {real(TWO_63)}, "0"},
        {"BYTEOF", {real(-TWO_63)}, "0"},
        {"BYTEOF", {real(NOT_A_NUMBER)}, "0"},
        {"BYTEOF", {real(POSITIVE_INFINITY)}, "0"},
        {"WORDOF", {num(65536)}, "0"},
        {"WORDOF", {num(-2)}, "65534"},
        {"WORDOF", {real(-1.9)}, "65535"},
        {"WORDOF", {num(65535)}, "65535"},
        {"WORDOF", {num(0x12345678)}, "22136"},
        {"WORDOF", {real(4294967295.0)}, "65535"},
        {"WORDOF", {real(TWO_63)}, "0"},
        {"WORDOF", {real(-POSITIVE_INFINITY)}, "0"},
        {"WORDOF", {real(NOT_A_NUMBER)}, "0"},
    });
}

// 256 has a zero low byte and 0x10000 a zero low word, so a test of only those parts would answer
// .F. for them. The last row has the top bit alone set; it is written as a difference because
// 2147483648 does not fit a long.
TEST_F(Readers, LogicOfCountsAll32Bits) {
    expectResults({
        {"LOGICOF", {num(0)}, ".F."},
        {"LOGICOF", {num(1)}, ".T."},
        {"LOGICOF", {num(256)}, ".T."},
        {"LOGICOF", {num(0x10000)}, ".T."},
        {"LOGICOF", {num(-1)}, ".T."},
        {"LOGICOF", {num(-2147483647 - 1)}, ".T."},
    });
}

// No conversion is attempted: "1" is not read as a number, and a logical gives NIL even to
// LOGICOF, so .F. there means a numeric zero and not a wrong type.
TEST_F(Readers, NonNumericValueGivesNil) {
    for (const char* name : {"BYTEOF", "WORDOF", "LOGICOF"}) {
        expectResults({
            {name, {}, "NIL"},
            {name, {nil()}, "NIL"},
            {name, {logical(true)}, "NIL"},
            {name, {logical(false)}, "NIL"},
            {name, {str("1")}, "NIL"},
            {name, {str("")}, "NIL"},
        });
    }
}

// The readers run on the caller's x87 state: whatever it is, it is the same
// after the call, and a NaN with the invalid-operation exception unmasked
// raises nothing.
TEST_F(Readers, KeepCallerControlWordAndRaiseNothing) {
    // The fractions are chosen to show a conversion that follows the caller's rounding mode.
    // Rounding up would make length 2.5 into 3 and add the zero byte to "AB", and would make 255.9
    // into 256, whose low byte is 0. Rounding down would make -1.9 into -2, which gives 65534.
    expectResultsUnderCallerControlWords({
        {"STRINGOF", {address(bytes)}, R"("AB")"},
        {"STRINGOF", {address(bytes), real(2.5)}, R"("AB")"},
        {"STRINGOF", {real(NOT_A_NUMBER)}, R"("")"},
        {"STRINGOF", {address(bytes), real(NOT_A_NUMBER)}, R"("")"},
        {"STRINGOF", {real(-TWO_63)}, R"("")"},
        {"BYTEOF", {real(255.9)}, "255"},
        {"BYTEOF", {real(NOT_A_NUMBER)}, "0"},
        {"BYTEOF", {real(POSITIVE_INFINITY)}, "0"},
        {"WORDOF", {real(-1.9)}, "65535"},
        {"WORDOF", {real(NOT_A_NUMBER)}, "0"},
        {"WORDOF", {real(TWO_63)}, "0"},
        {"LOGICOF", {num(256)}, ".T."},
    });
}
