// Conversions of Xbase++ numbers to raw 32-bit values. Both run with the
// caller's x87 control word ORed with 0x0C3F (round toward zero, exceptions
// masked), clear the exception flags and restore the caller's control word,
// so nothing is raised and the caller's rounding and masks survive.
#ifndef CSX_VALUES_TRUNCATE_H
#define CSX_VALUES_TRUNCATE_H

namespace csx {

// Toward zero to a signed 64-bit integer, low 32 bits kept: -1 and 2^32 - 1
// give the same bits. Not-a-number and magnitudes of 2^63 or more give 0.
unsigned long truncateModular(double value);

// Toward zero to a signed 32-bit integer; not-a-number and values outside
// the signed 32-bit range give -2^31.
long truncateSigned(double value);

} // namespace csx

#endif
