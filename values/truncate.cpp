#include "values/truncate.h"

#include "values/fp_sections.h"
#include "values/sse.h"

namespace csx {

namespace {

// The x87 control word ORed with every exception mask, precision and
// rounding kept: for a runtime call.
const unsigned short MASKED = 0x003F;
// ORed with every mask, 64-bit precision and rounding toward zero: for a
// conversion to an integer.
const unsigned short CHOPPED = 0x0C3F;

// The caller's state, saved by the guard's first half for its second.
struct Saved {
    unsigned short control;
    unsigned short masked;
    unsigned long mxcsr;
    unsigned long maskedMxcsr;
};

// The guard's first half: the caller's control word saved and loaded again
// ORed with Mask; with Sse and where the processor has SSE, the caller's MXCSR
// saved and loaded with every exception masked. The test of hasSse stands
// right before the MXCSR instructions, where the disassembly check looks for it.
template <unsigned short Mask, bool Sse>
inline __attribute__((always_inline)) void enter(Saved* s) {
    __asm__ volatile("fnstcw %[control]\n\t"
                     "movzwl %[control], %%eax\n\t"
                     "orl %[mask], %%eax\n\t"
                     "movw %%ax, %[masked]\n\t"
                     "fldcw %[masked]"
                     : [control] "=m"(s->control), [masked] "=m"(s->masked)
                     : [mask] "i"(Mask)
                     : "eax", "cc", "memory");
    if constexpr (Sse)
        __asm__ volatile("cmpb $0, %[sse]\n\t"
                         "je 2f\n\t"
                         "stmxcsr %[mxcsr]\n\t"
                         "movl %[mxcsr], %%eax\n\t"
                         "orl $0x1F80, %%eax\n\t"
                         "movl %%eax, %[maskedMxcsr]\n\t"
                         "ldmxcsr %[maskedMxcsr]\n"
                         "2:"
                         : [mxcsr] "=m"(s->mxcsr), [maskedMxcsr] "=m"(s->maskedMxcsr)
                         : [sse] "m"(hasSse)
                         : "eax", "cc", "memory");
}

// The second half: the caller's MXCSR back, flags included (where the first
// half saved it); the x87 flags cleared, fnclex only when one is set (it is
// slow), and the caller's control word back. The status word is read into
// memory: read into AX, it made BYTEOF a fifth slower on one processor.
template <bool Sse> inline __attribute__((always_inline)) void leave(const Saved* s) {
    if constexpr (Sse)
        __asm__ volatile("cmpb $0, %[sse]\n\t"
                         "je 3f\n\t"
                         "ldmxcsr %[mxcsr]\n"
                         "3:"
                         :
                         : [mxcsr] "m"(s->mxcsr), [sse] "m"(hasSse)
                         : "cc", "memory");
    unsigned short status;
    __asm__ volatile("fnstsw %[status]\n\t"
                     "testb $0xFF, %[status]\n\t"
                     "jz 1f\n\t"
                     "fnclex\n"
                     "1:\n\t"
                     "fldcw %[control]"
                     : [status] "=m"(status)
                     : [control] "m"(s->control)
                     : "cc", "memory");
}

// A runtime call under the guard, x87 and SSE. The call itself does no
// floating-point work here: a double it hands back in st(0) is stored inside
// the halves by its caller (truncateModularParam). Inlined into its callers
// in every build, so the guard stands in their section; the memory clobbers
// keep the call between the halves.
template <typename Call> inline __attribute__((always_inline)) auto underMasks(Call call) {
    Saved saved;
    enter<MASKED, true>(&saved);
    auto result = call();
    leave<true>(&saved);
    return result;
}

// st(0) stored as an integer and popped: fistp stores the integer
// indefinite, only the top bit set, for NaN and out-of-range values.
template <typename Integer> inline __attribute__((always_inline)) Integer stored(double value) {
    Integer result;
    __asm__ volatile("fistp%Z[result] %[result]" : [result] "=m"(result) : "t"(value) : "st");
    return result;
}

// A number in memory, loaded only once the guard is in place. Converting it
// is x87 work alone: the MXCSR stays as it is.
template <typename Integer>
inline __attribute__((always_inline)) Integer truncateAt(const double* value) {
    Saved saved;
    enter<CHOPPED, false>(&saved);
    double loaded;
    __asm__ volatile("fldl %[value]" : "=t"(loaded) : [value] "m"(*value));
    Integer result = stored<Integer>(loaded);
    leave<false>(&saved);
    return result;
}

unsigned long low32(long long value) {
    return static_cast<unsigned long>(value & 0xFFFFFFFFull);
}

} // namespace

CSX_FP_GUARD long parnlMasked(XppParamList list, int index) {
    return underMasks([=] { return __parnl(list, index); });
}

CSX_FP_GUARD int getNLMasked(ContainerHandle h, long* value) {
    return underMasks([=] { return __conGetNL(h, value); });
}

CSX_FP_GUARD int getNDMasked(ContainerHandle h, double* value) {
    return underMasks([=] { return __conGetND(h, value); });
}

CSX_FP_GUARD unsigned long truncateModular(const double* value) {
    return low32(truncateAt<long long>(value));
}

CSX_FP_GUARD long truncateSigned(const double* value) {
    return truncateAt<long>(value);
}

// The double __parnd hands back in st(0) is stored as an integer while the
// guard is still in place.
CSX_FP_GUARD unsigned long truncateModularParam(XppParamList list, int index) {
    Saved saved;
    enter<CHOPPED, true>(&saved);
    long long result = stored<long long>(__parnd(list, index));
    leave<true>(&saved);
    return low32(result);
}

bool truncateModularIn(ContainerHandle h, unsigned long* value) {
    double number;
    if (getNDMasked(h, &number) != 0)
        return false;
    *value = truncateModular(&number);
    return true;
}

} // namespace csx
