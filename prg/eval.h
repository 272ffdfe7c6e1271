// The evaluator: runs a parsed program on the stand-in runtime. Its
// functions are public functions of the runtime, so C code reaches them by
// name; code blocks are runtime blocks.
#ifndef CSX_PRG_EVAL_H
#define CSX_PRG_EVAL_H

#include <ostream>
#include <string>
#include <vector>

#include "prg/ast.h"
#include "prg/values.h"

namespace prg {

// An argument of a call: a value, or a variable passed by reference.
struct Arg {
    ContainerHandle h;
    bool ref;
};

// Runs the program; 0 when it ends normally, 1 after an error, which is
// written to err as FILE(LINE): error: TEXT.
int execute(const Program& program, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err);

// For the standard functions, while a program runs.
std::ostream& output();
const Where& place(); // the call being made
// The innermost call made from another file than the given one, for an error
// a library raises at its caller's line; the call being made when none is.
const Where& callerOutside(const std::string& file);
Val callByName(const std::string& name, const std::vector<Arg>& args);
// Stops with an error a callback of the program met while C was calling it.
void checkPending();

} // namespace prg

#endif
