// Callbacks as a program and C code use them: CSCALLBACK bound as a DLL
// function, a C caller written in assembly, a host function that records its
// parameters, and threads that run a task and wait for it.
#ifndef CSX_TESTS_SUPPORT_CALLBACKS_H
#define CSX_TESTS_SUPPORT_CALLBACKS_H

#include <functional>
#include <string>
#include <vector>

#include "support/calls.h"
#include "support/runtime_test.h"

namespace csxtest {

// A callback signature code and the number of C arguments its trampoline takes.
struct Signature {
    long code;
    int arguments;
};
extern const Signature signatures[12];

// CSCALLBACK called by name with these arguments, bound as a DLL function
// the first time.
xh::Value cscallback(const std::vector<Arg>& args);

// CSCALLBACK(name, code) as an address; 0 when it gave 0. Fails the test
// when the result is not a non-negative whole number.
unsigned long select(const char* name, long code);

// Plausible C arguments for a trampoline of that code.
std::vector<unsigned long> someArguments(long code);

// What a C caller sees after calling a __stdcall function.
struct NativeResult {
    unsigned long eax;
    long removed;               // stack bytes the callee took away
    unsigned short controlWord; // the x87 control word after the call
};

// Calls the function at address as C code would: the slots pushed from the
// last to the first, ESP recorded before and after the call, and the x87
// control word set to controlWord for the call. The control word is read
// after the call with a waiting store, so an exception the callee left
// pending and unmasked strikes here.
NativeResult callNative(unsigned long address, const std::vector<unsigned long>& slots,
                        unsigned short controlWord);

// The parameters a host function received, as text: numbers in full
// ("4294967295", "-5", "3.5"), strings quoted ("\"abc\"").
std::vector<std::string> parameters(XppParamList list);

// Runs task on a thread that was started before csx.dll was loaded and
// waits for it.
void onEarlyThread(const std::function<void()>& task);

// Runs task on a new thread and waits for it.
void onNewThread(const std::function<void()>& task);

// The fixture of the callback tests: a host function RECORD that writes down
// every call's parameters and answers with reply.
class Callbacks : public RuntimeTest {
  protected:
    std::vector<std::vector<std::string>> calls;
    std::function<void(XppParamList)> reply = [](XppParamList list) { __retnl(list, 0); };
    xh::Function record{"RECORD", [this](XppParamList list) {
                            calls.push_back(parameters(list));
                            reply(list);
                        }};
};

} // namespace csxtest

#endif
