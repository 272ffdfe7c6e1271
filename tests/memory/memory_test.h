// What the memory tests share: arguments stated in tables, calls by name into
// csx.dll, and the x87 state around a piece of code.
#ifndef CSX_TESTS_MEMORY_MEMORY_TEST_H
#define CSX_TESTS_MEMORY_MEMORY_TEST_H

#include <functional>
#include <string>
#include <vector>

#include "support/runtime_test.h"

namespace memtest {

// One argument as a table row states it.
struct Arg {
    enum Kind { NIL, NUMBER, REAL, TEXT, LOGICAL, VALUE } kind;
    double number;
    std::string text;
    const xh::Value* value;   // VALUE: one the test built (a code block, say)
    xh::Value make() const;   // a new container; not for VALUE
    std::string show() const; // for failure messages
};

Arg nil();
Arg num(long n);
Arg real(double d);
Arg str(const std::string& s);
Arg logical(bool b);
Arg value(const xh::Value& v);
// An address as a program holds it: an integer numeric where it fits.
Arg address(const void* p);
Arg address(unsigned long a);

std::string show(const std::vector<Arg>& args);

// A call by name to an operation of csx.dll or to a runtime function, its
// arguments built beforehand so that run() does nothing but the call.
// Operations are checked to hand back exactly one result.
class Prepared {
  public:
    Prepared(const char* name, const std::vector<Arg>& args);
    Prepared(const char* name, const std::vector<const xh::Value*>& args);
    xh::Value run();

  private:
    const char* name_;
    xh::Call call_;
};

xh::Value run(const char* name, const std::vector<Arg>& args);
xh::Value runWith(const char* name, const std::vector<const xh::Value*>& args);

// A code block whose body receives the block's arguments.
struct Block {
    explicit Block(xh::Function::Body body) : function(std::move(body)), value(function.block()) {}
    xh::Function function;
    xh::Value value;
};

// The x87 control word and status word found right after body ran with the
// control word set to control and the exception flags cleared. The caller's
// own x87 state is back in place when this returns.
struct Fpu {
    unsigned short control;
    unsigned short status;
};
Fpu runUnder(unsigned short control, const std::function<void()>& body);

// x87 bits: the six exception flags (status) or masks (control), and the
// error summary flag.
const unsigned short FPU_EXCEPTIONS = 0x003F;
const unsigned short FPU_INVALID = 0x0001;
const unsigned short FPU_ERROR_SUMMARY = 0x0080;

// Control words a caller may run with: the Windows default; rounding up with
// the invalid-operation exception unmasked; rounding down with invalid,
// zero-divide and overflow unmasked.
const unsigned short CALLER_CONTROL_WORDS[] = {0x027F, 0x0A7E, 0x0672};

// A call and its result as text, as table rows state them.
struct Case {
    const char* name;
    std::vector<Arg> args;
    std::string expected;
};
void expectResults(const std::vector<Case>& cases);
// The same calls under each of CALLER_CONTROL_WORDS: the control word is the
// same afterwards, and nothing raised the invalid-operation exception.
void expectResultsUnderCallerControlWords(const std::vector<Case>& cases);

using MemoryTest = csxtest::LibraryTest;

} // namespace memtest

#endif
