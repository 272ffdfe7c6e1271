// Callbacks as a program makes them: CSCALLBACK bound as a DLL function, the
// signature codes (support/codes.h), and a host function that records its
// parameters.
// support/native.h calls the addresses as C code does.
#ifndef CSX_TESTS_SUPPORT_CALLBACKS_H
#define CSX_TESTS_SUPPORT_CALLBACKS_H

#include <functional>
#include <string>
#include <vector>

#include "support/calls.h"
#include "support/codes.h"
#include "support/runtime_test.h"

namespace csxtest {

// CSCALLBACK called by name with these arguments, bound as a DLL function
// the first time.
xh::Value cscallback(const std::vector<Arg>& args);

// CSCALLBACK(name, code) as an address; 0 when it gave 0. Fails the test
// when the result is not a non-negative whole number.
unsigned long callbackAddress(const char* name, long code);

// Plausible C arguments for a trampoline of that code: 1, 2, ... in order,
// and the address of "x" for a string.
std::vector<unsigned long> someArguments(long code);

// The callback codes csx.ch defines (CSX_CB_NAME CODE), in its order, read
// from the header when the build is configured.
struct HeaderCode {
    const char* name;
    long code;
};
std::vector<HeaderCode> headerCodes();

// The parameters a host function received, as text: numbers in full
// ("4294967295", "-5", "3.5"), strings quoted ("\"abc\"").
std::vector<std::string> parameters(XppParamList list);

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
