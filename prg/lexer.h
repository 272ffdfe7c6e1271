// Turns a source file into logical lines of tokens: comments removed, lines
// continued with ';' joined. Keywords and names keep their spelling; the
// parser compares them without regard to case.
#ifndef CSX_PRG_LEXER_H
#define CSX_PRG_LEXER_H

#include <string>
#include <vector>

#include "prg/source.h"

namespace prg {

struct Token {
    enum Kind { Name, Number, String, Symbol } kind = Symbol;
    std::string text;  // Name: as written; String: the bytes; Symbol: the operator
    double number = 0; // Number
    int decimals = 0;  // Number: the decimals it is written with (see number())
    bool spaceBefore = false;
    Where at;
};

struct Line {
    Where at;
    std::vector<Token> tokens;
};

// Longer statements would nest the tree deeper than the stack can walk;
// macro expansion keeps to the same bound.
const size_t MAX_TOKENS = 10000;

std::vector<Line> lex(const std::string& file, const std::string& text);

} // namespace prg

#endif
