// The table of standard functions: each with its argument counts and the
// code that runs it. Bad arguments are run-time errors, as in Xbase++.
#ifndef CSX_PRG_BUILTINS_H
#define CSX_PRG_BUILTINS_H

#include <string>
#include <vector>

#include "prg/eval.h"

namespace prg {

using Args = std::vector<Arg>;

struct Builtin {
    const char* name;
    int min;
    int max;
    bool refs;                    // takes arguments by reference (only the DLL calls do)
    Val (*run)(const Args& args); // null: the runtime's own function (EVAL)
};

const std::vector<Builtin>& standardFunctions();

// How a standard function reads its arguments: each refuses a wrong type
// with an error naming the function and the argument.
std::string textArg(const Args& a, size_t i, const char* fn);
double numberArg(const Args& a, size_t i, const char* fn);
long long wholeArg(const Args& a, size_t i, const char* fn); // toward zero
bool given(const Args& a, size_t i);                         // present and not NIL
[[noreturn]] void argumentError(size_t i, const char* fn, const std::string& wanted);

} // namespace prg

#endif
