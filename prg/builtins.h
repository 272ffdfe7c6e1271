// The table of standard functions: each with its argument counts and the
// code that runs it. Bad arguments are run-time errors, as in Xbase++.
#ifndef CSX_PRG_BUILTINS_H
#define CSX_PRG_BUILTINS_H

#include <vector>

#include "prg/calls.h"
#include "xpprt1.h"

namespace prg {

struct Builtin {
    const char* name;
    int min;
    int max;
    bool refs;                    // takes arguments by reference (only the DLL calls do)
    Val (*run)(const Args& args); // null: the runtime's own function (EVAL)
};

const std::vector<Builtin>& standardFunctions();

// Runs the Builtin target points at with the runtime's parameter list, its
// argument count and references checked first.
Val runStandard(const void* target, XppParamList list);

} // namespace prg

#endif
