// Conversions of Xbase++ numbers to raw 32-bit values: the library's only
// floating-point work on numbers that came from outside. Each saves the
// caller's x87 control word, loads it ORed with 0x0C3F (round toward zero,
// every exception masked) and only then loads the number, converts it,
// clears any exception flag and puts the caller's control word back. So the
// caller's precision, rounding and masks change nothing, nothing is raised,
// and the register stack is left as it was.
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
// __parnd hands its double back on the x87 stack, where even storing it
// raises under some control words (a denormal with underflow unmasked), so
// it is called under the guard.
unsigned long truncateModularParam(XppParamList list, int index);

// The runtime's own 32-bit conversions, __parnl and __conGetNL, called with
// every x87 and SSE exception masked: a runtime that converts with SSE under
// its caller's MXCSR would raise there for NaN, a number out of range or a
// fraction. The caller's MXCSR is put back as it was, flags included; the
// x87 flags are cleared and the caller's control word put back, as above.
long parnlMasked(XppParamList list, int index);
int getNLMasked(ContainerHandle h, long* value);

} // namespace csx

#endif
