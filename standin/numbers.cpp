/*
 * Takes doubles apart into sign, exponent and mantissa with shifts and masks, so converting to and
 * from integers needs no floating-point instruction. Both truncating functions sort out NaN and
 * magnitudes of 2^63 or more before they share one helper for the integer part, which relies on
 * that check. Where a value must pass through the FPU, loadReal and formatReal keep a QuietFpu
 * alive around the step. The two ThroughX87 functions leave it out, so exceptions there follow the
 * caller's control word.
 */
#include "standin/numbers.h"

#include <charconv>
#include <cstring>

namespace standin {

namespace {

const std::uint64_t MANTISSA = (std::uint64_t(1) << 52) - 1;
const std::uint64_t IMPLICIT = std::uint64_t(1) << 52;
// The top mantissa bit, which tells a quiet NaN from a signalling one.
const std::uint64_t QUIET = std::uint64_t(1) << 51;
const int BIAS = 1023;
const int ALL_ONES = 0x7FF;

int exponentOf(std::uint64_t bits) {
    return static_cast<int>((bits >> 52) & ALL_ONES);
}
bool negative(std::uint64_t bits) {
    return (bits >> 63) != 0;
}
bool isNaN(std::uint64_t bits) {
    return exponentOf(bits) == ALL_ONES && (bits & MANTISSA) != 0;
}

// The integer part's magnitude, for a finite value below 2^63.
std::uint64_t wholeMagnitude(std::uint64_t bits) {
    int power = exponentOf(bits) - BIAS;
    // Zero and denormals leave here as well, with a power of -1023, before the implicit bit they
    // lack is added.
    if (power < 0)
        return 0;
    std::uint64_t m = (bits & MANTISSA) | IMPLICIT;
    // For 5.5 the power is 2, and shifting right by 50 leaves 5. The left shift is at most 10,
    // since callers keep the power below 63, so the 53-bit mantissa still fits.
    return power >= 52 ? m << (power - 52) : m >> (52 - power);
}

// Round to nearest, double precision, every exception masked.
const unsigned short QUIET_CONTROL = 0x027F;
// Bits 11-13 of the status word: the register stack's top.
const unsigned short STACK_TOP = 0x3800;

} // namespace

std::uint64_t realBits(long long n) {
    // Zero has no leading bit to find, and __builtin_clzll is undefined for it.
    if (n == 0)
        return 0;
    std::uint64_t sign = n < 0 ? std::uint64_t(1) << 63 : 0;
    // Negating as unsigned also works for the lowest long long, whose magnitude has no signed
    // counterpart.
    std::uint64_t m = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    int power = 63 - __builtin_clzll(m);
    // Moves the leading bit to bit 52, where the mask below drops it. For 5 the power is 2 and the
    // stored exponent 1025. Above 2^53, surplus low bits are cut off, not rounded.
    std::uint64_t mantissa = power <= 52 ? m << (52 - power) : m >> (power - 52);
    return sign | (std::uint64_t(power + BIAS) << 52) | (mantissa & MANTISSA);
}

unsigned long truncateModular(std::uint64_t bits) {
    if (exponentOf(bits) - BIAS >= 63)
        return 0; // NaN, infinities, |x| >= 2^63
    std::uint64_t m = wholeMagnitude(bits);
    // -1.5 has the magnitude 1 and gives 0xFFFFFFFF; 4294967299.0, which is 2^32 + 3, gives 3.
    return static_cast<unsigned long>((negative(bits) ? 0 - m : m) & 0xFFFFFFFFu);
}

long long truncateSaturated(std::uint64_t bits) {
    if (isNaN(bits))
        return 0;
    // Exactly -2^63 lands here too and gets its true value, so the negation below can't overflow.
    if (exponentOf(bits) - BIAS >= 63)
        return negative(bits) ? INT64_MIN : INT64_MAX;
    std::uint64_t m = wholeMagnitude(bits);
    return negative(bits) ? -static_cast<long long>(m) : static_cast<long long>(m);
}

double loadReal(std::uint64_t bits) {
    if (isNaN(bits))
        bits |= QUIET;
    double d;
    // A denormal would still raise the denormal-operand exception on load.
    QuietFpu quiet;
    __asm__ volatile("fldl %1" : "=t"(d) : "m"(bits));
    return d;
}

double loadRealThroughX87(std::uint64_t bits) {
    double d;
    __asm__ volatile("fldl %1" : "=t"(d) : "m"(bits));
    return d;
}

void storeRealThroughX87(double* out, std::uint64_t bits) {
    // The load and the popping store leave the register stack as deep as before; the clobber tells
    // the compiler that st(0) is used in between.
    __asm__ volatile("fldl %1\n\t"
                     "fstpl %0"
                     : "=m"(*out)
                     : "m"(bits)
                     : "st");
}

namespace {

// Expects a finite value and a QuietFpu already in place. Kept out of line so that its
// floating-point loads can't be moved ahead of that object's constructor in formatReal.
__attribute__((noinline)) std::string shortestText(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, d).ptr;
    std::string s(text, end);
    // 5 comes out of to_chars as "5" and gets ".0" added; "1e+20" already has an exponent and
    // stays as it is.
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

} // namespace

std::string formatReal(std::uint64_t bits) {
    if (isNaN(bits))
        return "NaN";
    if (exponentOf(bits) == ALL_ONES)
        return negative(bits) ? "-Inf" : "Inf";
    QuietFpu quiet;
    return shortestText(bits);
}

QuietFpu::QuietFpu() {
    // fnstenv itself masks every exception; the fixed control word also
    // undoes a caller's reduced precision or other rounding.
    __asm__ volatile("fnstenv %0\n\t"
                     "fldcw %1"
                     : "=m"(saved_)
                     : "m"(QUIET_CONTROL)
                     : "memory");
}

QuietFpu::~QuietFpu() {
    Environment now;
    __asm__ volatile("fnstenv %0" : "=m"(now) : : "memory");
    // Only the control word and the status flags go back to the saved state. The tags and the
    // stack top are the current ones, so a value loaded meanwhile, such as loadReal's result,
    // stays in st(0).
    now.control = saved_.control;
    now.status =
        static_cast<unsigned short>((now.status & STACK_TOP) | (saved_.status & ~STACK_TOP));
    // The exception flags can't be written on their own, so the whole environment is loaded.
    __asm__ volatile("fldenv %0" : : "m"(now) : "memory");
}

} // namespace standin
