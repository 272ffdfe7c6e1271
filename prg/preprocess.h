// The preprocessor: #include, #define (constants and function-like macros),
// #undef, #ifdef, #ifndef, #else, #endif. Every other directive is refused.
#ifndef CSX_PRG_PREPROCESS_H
#define CSX_PRG_PREPROCESS_H

#include <string>
#include <vector>

#include "prg/lexer.h"

namespace prg {

// The program's lines with directives done and macros expanded. An #include
// is looked for beside the file that includes it, then in each of includeDirs.
std::vector<Line> preprocess(const std::string& file, const std::vector<std::string>& includeDirs);

// The whole file; false when it cannot be read.
bool readFile(const std::string& path, std::string& text);

} // namespace prg

#endif
