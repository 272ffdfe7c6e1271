// The boundary with C. Every call of a function goes through the runtime by
// name, also from one function of the program to another, so C code and the
// program reach a function the same way. Errors are C++ exceptions inside
// the interpreter and never cross into C: what C calls keeps its error (or
// its QUIT), and the interpreter raises it again once the C call it made
// has returned.
#ifndef CSX_PRG_BOUNDARY_H
#define CSX_PRG_BOUNDARY_H

#include <string>

#include "prg/calls.h"
#include "xpprt1.h"

namespace prg {

// QUIT unwinds the program as this.
struct Quit {};

// What of the program C can call: a function, a code block or a standard
// function; run gets target back with the runtime's parameter list.
struct Callee {
    std::string name; // as a report of a refused call names it
    Val (*run)(const void* target, XppParamList list);
    const void* target;
};

// A run on this thread, writing to out; endCalls unregisters what it
// published and forgets the blocks it made.
void beginCalls(std::ostream& out);
void endCalls();

// The callee becomes the runtime's public function of that name, until the
// run ends.
void publish(const std::string& name, const Callee& callee);
// A runtime code block that runs the callee.
Val blockOf(const Callee& callee);
// Whether the callee running was called by C (a trampoline, say), not by a
// call of the program: a callback.
bool calledFromC();

// Calls a function by name through the runtime.
Val callByName(const std::string& name, const Args& args);
// Stops with what C's callbacks of the program kept while C had control: an
// error, a QUIT, a call on a thread the program did not start.
void checkPending();

} // namespace prg

#endif
