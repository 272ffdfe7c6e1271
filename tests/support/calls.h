// Calls by name, as a program makes them: one argument type for every test,
// the call built beforehand so that running it does nothing but the call.
#ifndef CSX_TESTS_SUPPORT_CALLS_H
#define CSX_TESTS_SUPPORT_CALLS_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "standin/xh.h"

namespace csxtest {

// One argument: a value as a table row states it, one the test holds, or one
// made afresh for each call (a descriptor a call may change, say); passed by
// value or, as a variable, by reference.
struct Arg {
    enum Kind { NIL, NUMBER, REAL, TEXT, LOGICAL, DATE, VALUE, MADE } kind = NIL;
    double number = 0;                // NUMBER, REAL; LOGICAL: nonzero; DATE: yyyymmdd
    std::string text;                 // TEXT
    const xh::Value* value = nullptr; // VALUE
    xh::Value (*maker)() = nullptr;   // MADE
    bool byRef = false;
    xh::Value make() const;   // a new container; not for VALUE
    std::string show() const; // for failure messages: "@" when by reference, then the value
};

Arg nil();
Arg num(long n);
Arg real(double d);
Arg str(const std::string& s);
Arg logical(bool b);
Arg date(long yyyymmdd);
Arg made(xh::Value (*maker)());
// A value the test holds, by value or as a variable by reference.
Arg val(const xh::Value& v);
Arg ref(const xh::Value& v);
Arg pass(const xh::Value& v, bool byRef);
// An address as a program holds it: an integer numeric where it fits.
Arg address(const void* p);
Arg address(unsigned long a);

std::string show(const std::vector<Arg>& args);

// A call by name to an operation of csx.dll or to a runtime function, its
// arguments made and added beforehand.
class PreparedCall {
  public:
    PreparedCall(const char* name, const std::vector<Arg>& args);
    // The call, its result checked: an operation of the loaded csx.dll (this
    // never loads it) hands back exactly one result; a runtime function may
    // fail with its runtime error, but exists.
    xh::Value run();
    // The call alone; status() and results() tell how it went.
    xh::Value call();
    int status() const { return call_.status(); }
    int results() const { return call_.results(); }
    // Argument i as passed: the test's own value or the one made for it.
    const xh::Value& passed(size_t i) const { return *passed_.at(i); }

  private:
    const char* name_;
    xh::Call call_;
    std::vector<std::unique_ptr<xh::Value>> made_;
    std::vector<const xh::Value*> passed_;
};

xh::Value run(const char* name, const std::vector<Arg>& args);

// The call by name, which must exist and hand back exactly one result.
xh::Value callWithOneResult(xh::Call& call, const char* name);
// The same checks of a call made already: its status and results.
void expectOneResult(const char* name, int status, int results);

// A code block whose body receives the block's arguments.
struct Block {
    explicit Block(xh::Function::Body body) : function(std::move(body)), value(function.block()) {}
    xh::Function function;
    xh::Value value;
};

// A runtime function's result and the runtime errors it raised.
struct ResultAndErrors {
    xh::Value value;
    long errors;
};
ResultAndErrors resultAndErrors(const char* name, const std::vector<Arg>& args);

// A call and its result as text, as table rows state them.
struct Case {
    const char* name;
    std::vector<Arg> args;
    std::string expected;
};
void expectResults(const std::vector<Case>& cases);

} // namespace csxtest

#endif
