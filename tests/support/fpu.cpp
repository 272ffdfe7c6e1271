/*
 * Runs code under a chosen x87 control word and checks that calls by name give their stated
 * results and leave that word unchanged. runUnder saves the word, switches it, runs the body and
 * restores it; the table check builds each call beforehand, so its arguments are made under the
 * normal word.
 */
#include "support/fpu.h"

#include <gtest/gtest.h>

namespace csxtest {

Fpu runUnder(unsigned short control, const std::function<void()>& body) {
    unsigned short saved;
    Fpu found{};
    __asm__ volatile("fnstcw %0" : "=m"(saved) : : "memory");
    // The flags are cleared first, since loading a word that unmasks an exception already flagged
    // would let it strike at a later waiting instruction.
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(control) : "memory");
    body();
    // The non-waiting stores record the state without setting off an exception that body left
    // pending.
    __asm__ volatile("fnstcw %0\n\tfnstsw %1"
                     : "=m"(found.control), "=m"(found.status)
                     :
                     : "memory");
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(saved) : "memory");
    return found;
}

unsigned short currentControlWord() {
    unsigned short word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void expectResultsUnderCallerControlWords(const std::vector<Case>& cases) {
    for (unsigned short control : CALLER_CONTROL_WORDS) {
        for (const Case& c : cases) {
            PreparedCall call(c.name, c.args);
            xh::Value result;
            Fpu after = runUnder(control, [&] { result = call.run(); });
            std::string shown = c.name + show(c.args);
            EXPECT_EQ(c.expected, result.text()) << shown;
            EXPECT_EQ(control, after.control) << shown;
            EXPECT_EQ(0, after.status & (FPU_INVALID | FPU_ERROR_SUMMARY))
                << shown << " under control word " << std::hex << control;
        }
    }
}

} // namespace csxtest
