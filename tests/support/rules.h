// What the tests expect, stated once from the rules a program relies on, so
// that no test repeats the library's own expressions.
#ifndef CSX_TESTS_SUPPORT_RULES_H
#define CSX_TESTS_SUPPORT_RULES_H

#include <string>

#include "standin/xh.h"

namespace csxtest {

// A number as the 32 bits it stands for: the whole part (toward zero) taken
// modulo 2^32, so -1 and 2^32 - 1 are the same bits. A number with no whole
// part of 64 bits (not-a-number, magnitudes of 2^63 or more) stands for 0.
// The runtime reads numbers as 32-bit integers by this rule, and the library
// reads addresses and raw values by it.
unsigned long low32(double d);

// The same 32 bits as a signed integer.
long signed32(double d);

// The bytes CSSTRUCT lays down for a string by value: cut or padded with
// zero bytes to nLength when nLength is a number that reads as 1 or more,
// else the whole string. nLength is null when it is left out.
std::string textMember(const std::string& text, const xh::Value* nLength);

} // namespace csxtest

#endif
