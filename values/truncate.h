// Conversions of Xbase++ numbers to raw 32-bit values, and every read of a
// double the runtime hands back: the library's only floating-point work on
// numbers that came from outside. Each runs under the guard: the caller's x87
// control word saved and loaded with every exception masked (and, for a
// conversion, rounding toward zero), and where the processor has SSE
// (values/sse.h) the caller's MXCSR saved and loaded with every exception
// masked; any x87 exception flag is cleared, then the caller's MXCSR (its
// flags with it) and control word are put back. So the caller's precision,
// rounding and masks change nothing, nothing is raised, no flag is added and
// the register stack is left as it was.
#ifndef CSX_VALUES_TRUNCATE_H
#define CSX_VALUES_TRUNCATE_H

#include "xpprt1.h"

namespace csx {

// Toward zero to a signed 64-bit integer, low 32 bits kept: -1 and 2^32 - 1
// give the same bits. Not-a-number and magnitudes of 2^63 or more give 0.
unsigned long truncateModular(const double* value);

// Toward zero to a signed 32-bit integer; not-a-number and values outside
// the signed 32-bit range give -2^31.
long truncateSigned(const double* value);

// Parameter index, as __parnd reads it, converted as truncateModular does.
unsigned long truncateModularParam(XppParamList list, int index);

// The number h holds, as __conGetND reads it, converted as truncateModular
// does; false when h holds no number.
bool truncateModularIn(ContainerHandle h, unsigned long* value);

// __conGetND under the guard. A runtime may hand its double back through the
// x87 stack, where even copying it raises under some control words (a
// signalling NaN with invalid operation unmasked, a denormal with denormal
// operand or underflow unmasked), and sets a flag under the others.
int getNDMasked(ContainerHandle h, double* value);

// The runtime's own 32-bit conversions, __parnl and __conGetNL, under the
// guard: a runtime that converts with SSE under its caller's MXCSR would
// raise there for NaN, a number out of range or a fraction.
long parnlMasked(XppParamList list, int index);
int getNLMasked(ContainerHandle h, long* value);

} // namespace csx

#endif
