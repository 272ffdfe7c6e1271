#include "values/truncate.h"

#include "values/fp_sections.h"

namespace csx {

namespace {

// The guard's two halves. The first saves the caller's control word in
// saved and loads it ORed with 0x0C3F (round toward zero, all masked) from
// masked. The second stores st(0) as an integer (fistp stores the integer
// indefinite, only the top bit set, for NaN and out-of-range values), clears
// the flags and loads saved again. fnclex is slow, so it runs only when a
// flag is set; the flags end up clear either way. The status word is read
// into memory: read into AX, it made BYTEOF a fifth slower on one processor.
#define CSX_X87_ENTER(MASK)                                                                        \
    "fnstcw %[saved]\n\t"                                                                          \
    "movzwl %[saved], %%eax\n\t"                                                                   \
    "orl $" MASK ", %%eax\n\t"                                                                     \
    "movw %%ax, %[masked]\n\t"                                                                     \
    "fldcw %[masked]\n\t"
#define CSX_X87_LEAVE                                                                              \
    "fnstsw %[status]\n\t"                                                                         \
    "testb $0xFF, %[status]\n\t"                                                                   \
    "jz 1f\n\t"                                                                                    \
    "fnclex\n"                                                                                     \
    "1:\n\t"                                                                                       \
    "fldcw %[saved]"
#define CSX_GUARD_ENTER CSX_X87_ENTER("0x0C3F")
#define CSX_GUARD_LEAVE "fistp%Z[result] %[result]\n\t" CSX_X87_LEAVE

// The masks for a runtime call: the caller's x87 control word saved and
// loaded again with every exception masked (its precision and rounding
// kept), the caller's MXCSR saved and loaded with every exception masked.
// Undone by loading the saved MXCSR (its flags with it), then as the guard.
#define CSX_MASKS_ENTER                                                                            \
    CSX_X87_ENTER("0x003F")                                                                        \
    "stmxcsr %[savedSse]\n\t"                                                                      \
    "movl %[savedSse], %%eax\n\t"                                                                  \
    "orl $0x1F80, %%eax\n\t"                                                                       \
    "movl %%eax, %[maskedSse]\n\t"                                                                 \
    "ldmxcsr %[maskedSse]"
#define CSX_MASKS_LEAVE "ldmxcsr %[savedSse]\n\t" CSX_X87_LEAVE

// call() under the masks. Inlined into its callers in every build, so the
// masks stand in their section; the memory clobbers keep the call between.
template <typename Call> inline __attribute__((always_inline)) auto underMasks(Call call) {
    unsigned short saved;
    unsigned short masked;
    unsigned long savedSse;
    unsigned long maskedSse;
    __asm__ volatile(CSX_MASKS_ENTER
                     : [saved] "=m"(saved), [masked] "=m"(masked), [savedSse] "=m"(savedSse),
                       [maskedSse] "=m"(maskedSse)
                     :
                     : "eax", "memory");
    auto result = call();
    unsigned short status;
    __asm__ volatile(CSX_MASKS_LEAVE
                     : [status] "=m"(status)
                     : [saved] "m"(saved), [savedSse] "m"(savedSse)
                     : "eax", "cc", "memory");
    return result;
}

// A number in memory: loaded only once the guard is in place. Inlined into
// its callers in every build, so it stands in their section.
template <typename Integer>
inline __attribute__((always_inline)) Integer truncateAt(const double* value) {
    Integer result;
    unsigned short saved;
    unsigned short masked;
    unsigned short status;
    __asm__ volatile(
        CSX_GUARD_ENTER "fldl %[value]\n\t" CSX_GUARD_LEAVE
        : [result] "=m"(result), [saved] "=m"(saved), [masked] "=m"(masked), [status] "=m"(status)
        : [value] "m"(*value)
        : "st", "eax", "cc");
    return result;
}

} // namespace

CSX_FP_GUARD long parnlMasked(XppParamList list, int index) {
    return underMasks([=] { return __parnl(list, index); });
}

CSX_FP_GUARD int getNLMasked(ContainerHandle h, long* value) {
    return underMasks([=] { return __conGetNL(h, value); });
}

CSX_FP_GUARD unsigned long truncateModular(const double* value) {
    return static_cast<unsigned long>(truncateAt<long long>(value) & 0xFFFFFFFFull);
}

CSX_FP_GUARD long truncateSigned(const double* value) {
    return truncateAt<long>(value);
}

CSX_FP_GUARD unsigned long truncateModularParam(XppParamList list, int index) {
    long long result;
    unsigned short saved;
    unsigned short masked;
    // The memory clobber keeps the call after the first half: between the
    // halves, whatever the compiler does with the double runs masked.
    __asm__ volatile(CSX_GUARD_ENTER
                     : [saved] "=m"(saved), [masked] "=m"(masked)
                     :
                     : "eax", "memory");
    double value = __parnd(list, index);
    unsigned short status;
    __asm__ volatile(CSX_GUARD_LEAVE
                     : [result] "=m"(result), [status] "=m"(status)
                     : "t"(value), [saved] "m"(saved)
                     : "st", "eax", "cc", "memory");
    return static_cast<unsigned long>(result & 0xFFFFFFFFull);
}

} // namespace csx
