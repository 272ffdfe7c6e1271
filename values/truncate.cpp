#include "values/truncate.h"

namespace csx {

namespace {

// One guarded x87 store for both widths: fistp stores the integer indefinite
// (only the top bit set) for NaN and out-of-range values. fnclex is slow, so
// it runs only when a flag is set; the flags end up clear either way.
template <typename Integer> Integer x87Truncate(double value) {
    Integer result;
    unsigned short saved;
    unsigned short chopped;
    __asm__ volatile("fnstcw %[saved]\n\t"
                     "movzwl %[saved], %%eax\n\t"
                     "orl $0x0C3F, %%eax\n\t"
                     "movw %%ax, %[chopped]\n\t"
                     "fldcw %[chopped]\n\t"
                     "fistp%Z[result] %[result]\n\t"
                     "fnstsw %%ax\n\t"
                     "testb %%al, %%al\n\t"
                     "jz 1f\n\t"
                     "fnclex\n"
                     "1:\n\t"
                     "fldcw %[saved]"
                     : [result] "=m"(result), [saved] "=m"(saved), [chopped] "=m"(chopped)
                     : "t"(value)
                     : "st", "eax", "cc");
    return result;
}

} // namespace

unsigned long truncateModular(double value) {
    return static_cast<unsigned long>(x87Truncate<long long>(value) & 0xFFFFFFFFull);
}

long truncateSigned(double value) {
    return x87Truncate<long>(value);
}

} // namespace csx
