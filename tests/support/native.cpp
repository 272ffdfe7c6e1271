/*
 * Calls a raw address with given stack slots and x87 control word, and measures what the callee
 * did to the stack. The word is switched before the call and put back after it; ESP is compared
 * around the call and then restored, so it does not matter whether the callee removes its
 * arguments.
 */
#include "support/native.h"

namespace csxtest {

NativeResult callNative(unsigned long address, const std::vector<unsigned long>& slots,
                        unsigned short controlWord) {
    NativeResult r{};
    unsigned short saved = 0;
    unsigned long before = 0, after = 0;
    unsigned long count = slots.size();
    // The loop counts down from the last slot, so slots[0] ends on top of the stack as the first
    // argument; with no slots nothing is pushed.
    const unsigned long* next = slots.data();
    __asm__ volatile("fnstcw %0\n\t"
                     "fldcw %1"
                     : "=m"(saved)
                     : "m"(controlWord));
    // Only registers the callee must keep (EBX, ESI, EDI) carry values across
    // the call; ESP is put back from them whatever the callee removed.
    __asm__ volatile("movl %%ecx, %%edi\n\t"
                     "1:\n\t"
                     "jecxz 2f\n\t"
                     "pushl -4(%%esi,%%ecx,4)\n\t"
                     "decl %%ecx\n\t"
                     "jmp 1b\n"
                     "2:\n\t"
                     "leal (,%%edi,4), %%esi\n\t"
                     "movl %%esp, %%ebx\n\t"
                     "call *%%eax\n\t"
                     "movl %%esp, %%edi\n\t"
                     "leal (%%ebx,%%esi), %%esp"
                     : "=a"(r.eax), "=&b"(before), "=&D"(after), "+c"(count), "+S"(next)
                     : "0"(address)
                     : "edx", "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)",
                       "st(6)", "st(7)");
    __asm__ volatile("fstcw %0\n\t"
                     "fldcw %1"
                     : "=m"(r.controlWord)
                     : "m"(saved));
    // Both ESP values are taken after the pushes: a callee that removes two slots gives 8, one
    // that leaves them gives 0.
    r.removed = static_cast<long>(after - before);
    return r;
}

} // namespace csxtest
