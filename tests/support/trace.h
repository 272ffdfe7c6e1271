// Traces: the runtime calls one call by name makes, and a trace compared with
// the calls a rule asks for, in the order the rule fixes and no other.
#ifndef CSX_TESTS_SUPPORT_TRACE_H
#define CSX_TESTS_SUPPORT_TRACE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/trace_roles.h"
#include "support/calls.h"

namespace csxtest {

// The runtime calls that one call by name makes, as xh::tracedCalls names
// them: the arguments are made before the trace starts and the result is
// released after it ends, so neither shows; result, when given, receives it.
// Checks the call handed back one result.
std::string tracedCall(const char* name, const std::vector<Arg>& args, xh::Value* result = nullptr);

// A trace (calls separated by spaces, handles by role: h1, m1, ...; L1 the
// parameter list) holds what expected states when:
// - it makes the same calls, each as often, once its handles are renamed: a
//   sound change of order may meet the handles in another order;
// - each handle's uses keep their order from one fill of the handle to the
//   next (a slot read after it was filled and before it is filled again;
//   a lock before its unlock); the stretches between fills may come in any
//   order;
// - each element of an array is read and written in the stated order;
// - each of orders, a sequence of the expected calls, is kept;
// - no handle is released twice, or used after its release.
// Any other order is free.
::testing::AssertionResult sameCalls(const std::string& expected, const std::string& trace,
                                     const std::vector<std::string>& orders = {});

// What holds for the trace of any operation, whatever it does: one result
// (__ret, __retnl, __conReturn, ...) and nothing after it but releases.
::testing::AssertionResult resultLast(const std::string& trace);

} // namespace csxtest

#endif
