// The operators on values, with Xbase++'s type rules: a wrong type is a
// run-time error at the operator. The binary operators are one table, which
// the parser's precedence ladder and the evaluator both read.
#ifndef CSX_PRG_OPERATORS_H
#define CSX_PRG_OPERATORS_H

#include <string>

#include "prg/containers.h"
#include "prg/source.h"

namespace prg {

// How tightly an operator binds, loosest first. .NOT. is a prefix between
// .AND. and the comparisons; the unary - + ! and ++ -- bind tighter than all.
enum Precedence { OR = 1, AND, NOT, COMPARE, ADD, MULTIPLY, POWER };

struct BinaryOperator {
    const char* symbol; // as the lexer gives it (.IN. comes as $)
    Precedence level;
    // Null for .AND. and .OR., which the evaluator short-circuits.
    Val (*apply)(const BinaryOperator& self, ContainerHandle a, ContainerHandle b, const Where& at);
    double (*compute)(double x, double y); // the arithmetic ones
};

// The operator of that symbol; null when there is none.
const BinaryOperator* binaryOperator(const std::string& symbol);

// op: a symbol of the table that has apply.
Val binary(const std::string& op, ContainerHandle a, ContainerHandle b, const Where& at);
// op: - + !
Val unary(const std::string& op, ContainerHandle a, const Where& at);
// A logical's value; anything else is an error naming what needed it.
bool truth(ContainerHandle h, const Where& at, const std::string& what);

} // namespace prg

#endif
