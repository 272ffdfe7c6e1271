// The parser: preprocessed lines to a Program, every variable resolved to
// its slot. Whatever is outside the language subset is refused here.
#ifndef CSX_PRG_PARSER_H
#define CSX_PRG_PARSER_H

#include <string>
#include <vector>

#include "prg/ast.h"
#include "prg/lexer.h"

namespace prg {

// file names the program where it has no line to name.
Program parse(const std::string& file, const std::vector<Line>& lines);

} // namespace prg

#endif
