/*
 * Reduces doubles to their low 32 bits, unsigned or signed, and uses the signed reading to size
 * the bytes expected for a text member.
 */
#include "support/rules.h"

#include <cmath>

namespace csxtest {

unsigned long low32(double d) {
    const double two32 = 4294967296.0;
    // Negated so that not-a-number, for which the comparison is false, also gives 0.
    if (!(std::fabs(d) < 9223372036854775808.0))
        return 0;
    // fmod is exact, so the remainder is the whole part's low 32 bits.
    double rest = std::fmod(std::trunc(d), two32);
    // For -1 the remainder is -1, and adding 2^32 gives 4294967295.
    return static_cast<unsigned long>(rest < 0 ? rest + two32 : rest);
}

long signed32(double d) {
    unsigned long bits = low32(d);
    // For 0xFFFFFFFF this gives 0 - 1 = -1, without converting a value that a 32-bit long cannot
    // hold.
    return bits < 0x80000000ul ? static_cast<long>(bits)
                               : -static_cast<long>(0xFFFFFFFFul - bits) - 1;
}

std::string textMember(const std::string& text, const xh::Value* nLength) {
    long wanted = nLength && (nLength->type() & XPP_NUMERIC) ? signed32(nLength->nd()) : 0;
    if (wanted < 1)
        return text;
    std::string bytes = text;
    bytes.resize(static_cast<size_t>(wanted), '\0');
    return bytes;
}

} // namespace csxtest
