// The program as a tree: plain nodes, the parser makes them, the evaluator
// walks them. Names of variables are resolved by the parser to slots.
#ifndef CSX_PRG_AST_H
#define CSX_PRG_AST_H

#include <memory>
#include <string>
#include <vector>

#include "prg/source.h"

namespace prg {

enum class Op {
    // expressions
    Number,  // number, real
    String,  // text
    Logical, // number 0 or 1
    Nil,
    Local,   // slot, depth (code block levels up); text: the name
    Static,  // slot; text: the name
    Index,   // kids: base, index
    Call,    // text: name as written; kids: arguments
    Ref,     // @variable as an argument; kid: the variable
    Missing, // an argument left out: f( a, , b )
    Unary,   // text: "-", "+", "!"
    Binary,  // text: the operator
    And,
    Or,
    Assign, // text: ":=", "+=", ...; kids: target, value
    Step,   // text: "++" or "--"; number 1 when prefix; kid: target
    Array,  // kids: elements
    Block,  // slot: parameters, depth: slots in all; kids: expressions
    IIf,    // kids: condition, then, else
    // statements
    Sequence, // kids: statements
    Expression,
    If,    // kids: condition, body, [condition, body]..., [else body]; number 1 with else
    While, // kids: condition, body
    For,   // kids: variable, start, limit, step or Nil, body
    Case,  // kids: condition, body, ..., [otherwise body]; number 1 with otherwise
    Exit,
    Loop,
    Return, // kids: [value]
    Quit,
    Print,    // text: "?" or "??"; kids: values
    LocalInit // slot (depth 0 local) or Static; kids: target, value
};

struct Node {
    Op op = Op::Nil;
    Where at;
    std::string text;
    double number = 0;
    int decimals = 0; // Number: the decimals the literal carries
    int slot = 0;
    int depth = 0;
    std::vector<Node> kids;
};

struct Function {
    std::string name;    // as written
    std::string runtime; // the name the runtime knows it by
    bool procedure = false;
    Where at;
    int params = 0;
    int slots = 0; // parameters first, then LOCALs
    Node body;     // Sequence; LOCAL initialisers first
};

struct Program {
    std::vector<std::unique_ptr<Function>> functions;
    int statics = 0;
    Node staticInits; // Sequence of LocalInit for every STATIC, in source order
};

} // namespace prg

#endif
