// The callback signature codes CSCALLBACK takes (csx.ch's CSX_CB_*), as the
// tests know them: the one list every test that walks the codes reads, with
// the shape of each trampoline. A new code is one more row here; the tests
// derive the rest (counts, arguments, expected results) from the row.
// Plain data, so that the cookbook's oracles use it too.
#ifndef CSX_TESTS_SUPPORT_CODES_H
#define CSX_TESTS_SUPPORT_CODES_H

#include <cstddef>
#include <iterator>

namespace csxtest {

// How the function's value reaches C: a number truncated modulo 2^32 (an
// unsigned long result), a 32-bit integer (a long), or its low 16 bits
// (a short).
enum class Narrowing { Modular, Long, Short };

// One letter per C argument, in order, for how the function receives it:
//   'u'  the unsigned 32-bit number C passed
//   'l'  a signed number: 0 to 2^31 - 1 as it is, anything above as -2^31
//   's'  the low 16 bits, as a signed number
//   't'  the zero-terminated string at the address C passed ("" for none)
struct Signature {
    long code;
    const char* kinds;
    Narrowing result;

    constexpr int arguments() const {
        int n = 0;
        while (kinds[n])
            ++n;
        return n;
    }
    constexpr char kind(int i) const { return kinds[i]; }
    // The 1-based position of the string argument, 0 when there is none.
    constexpr int textArgument() const {
        for (int i = 0; kinds[i]; ++i)
            if (kinds[i] == 't')
                return i + 1;
        return 0;
    }
};

inline constexpr Signature signatures[] = {
    {100, "uulu", Narrowing::Long},          // LONG f(ULONG, ULONG, ULONG, ULONG)
    {200, "sst", Narrowing::Short},          // SHORT f(SHORT, SHORT, LPCSTR)
    {401, "u", Narrowing::Modular},          // ULONG f(ULONG x 1)
    {402, "uu", Narrowing::Modular},         // ULONG f(ULONG x 2)
    {403, "uuu", Narrowing::Modular},        // ULONG f(ULONG x 3)
    {404, "uuuu", Narrowing::Modular},       // ULONG f(ULONG x 4)
    {405, "uuuuu", Narrowing::Modular},      // ULONG f(ULONG x 5)
    {406, "uuuuuu", Narrowing::Modular},     // ULONG f(ULONG x 6)
    {407, "uuuuuuu", Narrowing::Modular},    // ULONG f(ULONG x 7)
    {408, "uuuuuuuu", Narrowing::Modular},   // ULONG f(ULONG x 8)
    {409, "uuuuuuuuu", Narrowing::Modular},  // ULONG f(ULONG x 9)
    {410, "uuuuuuuuuu", Narrowing::Modular}, // ULONG f(ULONG x 10)
};

inline constexpr std::size_t SIGNATURE_COUNT = std::size(signatures);

// The position of the code in signatures, -1 for a code CSCALLBACK refuses.
constexpr int signatureIndex(long code) {
    for (std::size_t i = 0; i < SIGNATURE_COUNT; ++i)
        if (signatures[i].code == code)
            return static_cast<int>(i);
    return -1;
}

constexpr bool isSignatureCode(long code) {
    return signatureIndex(code) >= 0;
}

// EAX after the call, as C reads the trampoline's result: a short result is
// its low 16 bits, sign-extended; the others are all 32 bits.
constexpr unsigned long resultAsC(const Signature& s, unsigned long eax) {
    if (s.result != Narrowing::Short)
        return eax;
    unsigned long low = eax & 0xFFFFul;
    return low >= 0x8000ul ? low | 0xFFFF0000ul : low;
}

} // namespace csxtest

#endif
