#include "values/truncate.h"

#include "values/fp_sections.h"

namespace csx {

namespace {

// The guard's two halves. The first saves the caller's control word in
// saved and loads it ORed with 0x0C3F (round toward zero, all masked) from
// chopped. The second stores st(0) as an integer (fistp stores the integer
// indefinite, only the top bit set, for NaN and out-of-range values), clears
// the flags and loads saved again. fnclex is slow, so it runs only when a
// flag is set; the flags end up clear either way.
#define CSX_GUARD_ENTER                                                                            \
    "fnstcw %[saved]\n\t"                                                                          \
    "movzwl %[saved], %%eax\n\t"                                                                   \
    "orl $0x0C3F, %%eax\n\t"                                                                       \
    "movw %%ax, %[chopped]\n\t"                                                                    \
    "fldcw %[chopped]\n\t"
#define CSX_GUARD_LEAVE                                                                            \
    "fistp%Z[result] %[result]\n\t"                                                                \
    "fnstsw %%ax\n\t"                                                                              \
    "testb %%al, %%al\n\t"                                                                         \
    "jz 1f\n\t"                                                                                    \
    "fnclex\n"                                                                                     \
    "1:\n\t"                                                                                       \
    "fldcw %[saved]"

// A number in memory: loaded only once the guard is in place. Inlined into
// its callers in every build, so it stands in their section.
template <typename Integer>
inline __attribute__((always_inline)) Integer truncateAt(const double* value) {
    Integer result;
    unsigned short saved;
    unsigned short chopped;
    __asm__ volatile(CSX_GUARD_ENTER "fldl %[value]\n\t" CSX_GUARD_LEAVE
                     : [result] "=m"(result), [saved] "=m"(saved), [chopped] "=m"(chopped)
                     : [value] "m"(*value)
                     : "st", "eax", "cc");
    return result;
}

} // namespace

CSX_FP_GUARD unsigned long truncateModular(const double* value) {
    return static_cast<unsigned long>(truncateAt<long long>(value) & 0xFFFFFFFFull);
}

CSX_FP_GUARD long truncateSigned(const double* value) {
    return truncateAt<long>(value);
}

CSX_FP_GUARD unsigned long truncateModularParam(XppParamList list, int index) {
    long long result;
    unsigned short saved;
    unsigned short chopped;
    // The memory clobber keeps the call after the first half: between the
    // halves, whatever the compiler does with the double runs masked.
    __asm__ volatile(CSX_GUARD_ENTER
                     : [saved] "=m"(saved), [chopped] "=m"(chopped)
                     :
                     : "eax", "memory");
    double value = __parnd(list, index);
    __asm__ volatile(CSX_GUARD_LEAVE
                     : [result] "=m"(result)
                     : "t"(value), [saved] "m"(saved)
                     : "st", "eax", "cc", "memory");
    return static_cast<unsigned long>(result & 0xFFFFFFFFull);
}

} // namespace csx
