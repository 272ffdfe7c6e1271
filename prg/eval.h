// The evaluator: runs a parsed program on the stand-in runtime. Its
// functions are public functions of the runtime, so C code reaches them by
// name; code blocks are runtime blocks.
#ifndef CSX_PRG_EVAL_H
#define CSX_PRG_EVAL_H

#include <ostream>
#include <string>
#include <vector>

#include "prg/ast.h"

namespace prg {

// Runs the program; 0 when it ends normally, 1 after an error, which is
// written to err as FILE(LINE): error: TEXT.
int execute(const Program& program, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err);

} // namespace prg

#endif
