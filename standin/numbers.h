// Numeric conversions done on the IEEE bits, so that none of them can raise
// an x87 exception whatever the caller unmasked; the few places that must
// touch the FPU do so under QuietFpu.
#ifndef CSX_STANDIN_NUMBERS_H
#define CSX_STANDIN_NUMBERS_H

#include <cstdint>
#include <string>

namespace standin {

// A double moves as two 32-bit words: copied through an x87 register (as the
// compiler may do even for a memcpy), a signalling NaN or a denormal would
// raise an exception the caller unmasked.
inline std::uint64_t bitsOf(const double& d) {
    const auto& words = reinterpret_cast<const std::uint32_t(&)[2]>(d);
    std::uint32_t low, high;
    __asm__("movl %2, %0\n\t"
            "movl %3, %1"
            : "=&r"(low), "=r"(high)
            : "m"(words[0]), "m"(words[1]));
    return (std::uint64_t(high) << 32) | low;
}
inline void storeReal(double* out, std::uint64_t bits) {
    auto& words = reinterpret_cast<std::uint32_t(&)[2]>(*out);
    __asm__("movl %2, %0\n\t"
            "movl %3, %1"
            : "=m"(words[0]), "=m"(words[1])
            : "r"(static_cast<std::uint32_t>(bits)), "r"(static_cast<std::uint32_t>(bits >> 32)));
}
// Exact for every magnitude below 2^53, which covers all 32-bit integers.
std::uint64_t realBits(long long n);
// Toward zero to a signed 64-bit integer, low 32 bits kept; NaN, infinities
// and magnitudes of 2^63 or more give 0.
unsigned long truncateModular(std::uint64_t bits);
// Toward zero, clamped to the signed 64-bit range; NaN gives 0.
long long truncateSaturated(std::uint64_t bits);

// The double to hand back in st(0); a signalling NaN comes back quiet.
double loadReal(std::uint64_t bits);
// The same as a runtime compiled for the x87 hands a double back: loaded
// into st(0), and for a store also stored from it, under the caller's control
// word, so a signalling NaN or a denormal raises there whatever the caller
// unmasked (xhSetX87Copies).
double loadRealThroughX87(std::uint64_t bits);
void storeRealThroughX87(double* out, std::uint64_t bits);
// Shortest text that reads back as the same double; a whole number keeps
// ".0" so it stays apart from an integer: 5.0, 0.9, -0.0, 1e+20, NaN, Inf.
std::string formatReal(std::uint64_t bits);

// Masks every x87 exception for its lifetime and then gives the caller back
// its control word and exception flags, keeping the register stack as it is.
class QuietFpu {
  public:
    QuietFpu();
    ~QuietFpu();
    QuietFpu(const QuietFpu&) = delete;
    QuietFpu& operator=(const QuietFpu&) = delete;

  private:
    struct Environment {
        unsigned short control, r0, status, r1, tags, r2;
        unsigned long ip, cs, dp, ds;
    };
    Environment saved_;
};

} // namespace standin

#endif
