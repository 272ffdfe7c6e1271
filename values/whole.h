// Numbers a program may have edited, checked before they are used as a
// length or a handle. The check works on the number's bits with integer
// instructions alone, so no control word or exception mask matters. Inline:
// CSEXTRACT checks every earlier row's length on every call.
#ifndef CSX_VALUES_WHOLE_H
#define CSX_VALUES_WHOLE_H

#include <string.h>

namespace csx {

namespace whole_bits {

constexpr int MANTISSA_BITS = 52;
constexpr int EXPONENT_BIAS = 1023;
constexpr unsigned long long MANTISSA = (1ull << MANTISSA_BITS) - 1;

// The magnitude of a whole number below 2^52, or false for anything else.
inline bool wholeMagnitude(unsigned long long bits, unsigned long long* magnitude) {
    unsigned long long unsignedBits = bits & ~(1ull << 63);
    if (unsignedBits == 0) {
        *magnitude = 0;
        return true;
    }
    int power = static_cast<int>(unsignedBits >> MANTISSA_BITS) - EXPONENT_BIAS;
    if (power < 0 || power >= MANTISSA_BITS)
        return false; // a fraction below 1, or too large (infinities and NaN among them)
    unsigned long long mantissa = (unsignedBits & MANTISSA) | (1ull << MANTISSA_BITS);
    int fraction = MANTISSA_BITS - power;
    if (mantissa & ((1ull << fraction) - 1))
        return false;
    *magnitude = mantissa >> fraction;
    return true;
}

} // namespace whole_bits

// True when value is a whole number from least to most (both within
// -2^52 to 2^52), which goes to whole; false for a fraction, a number out of
// range, an infinity or not-a-number. -0 is 0.
inline bool wholeNumberIn(const double* value, long long least, long long most, long long* whole) {
    unsigned long long bits = 0;
    memcpy(&bits, value, sizeof bits);
    unsigned long long magnitude = 0;
    if (!whole_bits::wholeMagnitude(bits, &magnitude))
        return false;
    long long number =
        (bits >> 63) ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (number < least || number > most)
        return false;
    *whole = number;
    return true;
}

} // namespace csx

#endif
