// The x87 state around a piece of code: what a caller's control word looks
// like afterwards and which exception flags the code left.
#ifndef CSX_TESTS_SUPPORT_FPU_H
#define CSX_TESTS_SUPPORT_FPU_H

#include <functional>
#include <vector>

#include "support/calls.h"

namespace csxtest {

// The x87 control word and status word found right after body ran with the
// control word set to control and the exception flags cleared. The caller's
// own x87 state is back in place when this returns.
struct Fpu {
    unsigned short control;
    unsigned short status;
};
Fpu runUnder(unsigned short control, const std::function<void()>& body);

unsigned short currentControlWord();

// x87 bits: the six exception flags (status) or masks (control), and the
// error summary flag.
const unsigned short FPU_EXCEPTIONS = 0x003F;
const unsigned short FPU_INVALID = 0x0001;
const unsigned short FPU_ERROR_SUMMARY = 0x0080;

// Control words a caller may run with: the Windows default; rounding up with
// the invalid-operation exception unmasked; rounding down with invalid,
// zero-divide and overflow unmasked.
const unsigned short CALLER_CONTROL_WORDS[] = {0x027F, 0x0A7E, 0x0672};

// The calls of the table under each of CALLER_CONTROL_WORDS: the results as
// stated, the control word the same afterwards, and nothing raised the
// invalid-operation exception.
void expectResultsUnderCallerControlWords(const std::vector<Case>& cases);

} // namespace csxtest

#endif
