// One run of a program file: read, preprocess, parse, execute.
#ifndef CSX_PRG_RUN_H
#define CSX_PRG_RUN_H

#include <ostream>
#include <string>
#include <vector>

namespace prg {

struct Options {
    std::string file;
    std::vector<std::string> includeDirs; // searched after the program's own folder
    std::vector<std::string> args;        // the entry function's parameters
};

// 0 when the program ends normally; 1 after an error, which goes to err as
// FILE(LINE): error: TEXT.
int runFile(const Options& options, std::ostream& out, std::ostream& err);

} // namespace prg

#endif
