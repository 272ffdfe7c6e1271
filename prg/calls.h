// The call being made: its arguments, its place in the program, where its
// output goes, and how a standard function reads its arguments. Below the
// evaluator, the standard functions and the boundary with C, which all
// share it.
#ifndef CSX_PRG_CALLS_H
#define CSX_PRG_CALLS_H

#include <ostream>
#include <string>
#include <vector>

#include "prg/ast.h"
#include "prg/containers.h"
#include "prg/source.h"

namespace prg {

// An argument of a call: a value, or a variable passed by reference.
struct Arg {
    ContainerHandle h;
    bool ref;
};

using Args = std::vector<Arg>;

// Where the program's output goes while it runs (null between runs).
void setOutput(std::ostream* out);
std::ostream& output();

// The statement or call being run: errors without a place of their own are
// reported there.
const Where& place();
void setPlace(const Where& at);

// The call being made, whose arguments an error may name; null when none.
const Node* callMade();
void setCallMade(const Node* call);

// The places routines and blocks were called from, as they are entered and
// left; and the innermost call made from another file than the given one,
// for an error a library raises at its caller's line (the place itself when
// there is none).
void enterCall(const Where& from);
void leaveCall();
const Where& callerOutside(const std::string& file);

// Puts the place and the call back when it ends, as a call that returns does.
class PlaceKept {
  public:
    PlaceKept() : saved_(place()), call_(callMade()) {}
    PlaceKept(const PlaceKept&) = delete;
    PlaceKept& operator=(const PlaceKept&) = delete;
    ~PlaceKept() {
        setPlace(saved_);
        setCallMade(call_);
    }

  private:
    Where saved_;
    const Node* call_;
};

// How a standard function reads its arguments: each refuses a wrong type
// with an error naming the function and the argument.
std::string textArg(const Args& a, size_t i, const char* fn);
double numberArg(const Args& a, size_t i, const char* fn);
long long wholeArg(const Args& a, size_t i, const char* fn); // toward zero
ContainerHandle arrayArg(const Args& a, size_t i, const char* fn);
bool given(const Args& a, size_t i); // present and not NIL
[[noreturn]] void argumentError(size_t i, const char* fn, const std::string& wanted);

} // namespace prg

#endif
