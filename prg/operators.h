// The operators on values, with Xbase++'s type rules: a wrong type is a
// run-time error at the operator.
#ifndef CSX_PRG_OPERATORS_H
#define CSX_PRG_OPERATORS_H

#include <string>

#include "prg/source.h"
#include "prg/values.h"

namespace prg {

// op: + - * / % ** == = != <> # < > <= >= $
Val binary(const std::string& op, ContainerHandle a, ContainerHandle b, const Where& at);
// op: - + !
Val unary(const std::string& op, ContainerHandle a, const Where& at);
// A logical's value; anything else is an error naming what needed it.
bool truth(ContainerHandle h, const Where& at, const std::string& what);
// = between two strings with SET EXACT OFF: a prefix match up to the right's length.
bool textEquals(const std::string& a, const std::string& b);

} // namespace prg

#endif
