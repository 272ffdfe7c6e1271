// Reads, preprocesses and parses a program file, then runs it; a compile
// error is reported in the same form as a run-time one.
#include "prg/run.h"

#include "prg/eval.h"
#include "prg/parser.h"
#include "prg/preprocess.h"

namespace prg {

int runFile(const Options& options, std::ostream& out, std::ostream& err) {
    Program program;
    try {
        program = parse(options.file, preprocess(options.file, options.includeDirs));
    } catch (const Error& e) {
        err << errorLine(e) << std::endl;
        return 1;
    }
    return execute(program, options.args, out, err);
}

} // namespace prg
