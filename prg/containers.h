// The program's values are the runtime's own containers; these helpers make,
// read and copy them. A Val is the host's owning container (xh::Value): it
// releases its container when it ends.
#ifndef CSX_PRG_CONTAINERS_H
#define CSX_PRG_CONTAINERS_H

#include <string>

#include "standin/xh.h"

namespace prg {

using Val = xh::Value;

// The handle the runtime gave for a new container; 0 (it ran out of memory)
// throws std::bad_alloc, which the program reports at its line.
ContainerHandle made(ContainerHandle h);
// A new NIL.
Val makeNil();

// The type letter of ValType(): U C N L D A B.
char typeLetter(ContainerHandle h);
bool isNumber(ContainerHandle h);
// SET DECIMALS: what a result shows that has no decimals of its own to carry.
const int DEFAULT_DECIMALS = 2;
// Without a length, the integer part of a number takes at least 10 places.
const int DEFAULT_DIGITS = 10;
// The most decimals a value carries: what a double holds reliably.
const int MAX_DECIMALS = 15;
// The decimals a numeric shows without a length: its own, or for a number C
// made (which carries none) SET DECIMALS, or 0 for a whole number beyond 32
// bits (an unsigned address, say).
int decimalsOf(ContainerHandle h);
// The places its integer part takes without a length (a Val() result may
// take fewer than the default).
int digitsOf(ContainerHandle h);
// A string's bytes ("" for any other value), read with no lock taken.
std::string bytesOf(ContainerHandle h);
using xh::logicalOf;
using xh::numberOf;
long dateOf(ContainerHandle h); // yyyymmdd
// Whether h is numeric, and if so its number in d, in one call.
bool numberIn(ContainerHandle h, double* d);

// A numeric carrying that many decimals (at most MAX_DECIMALS; -1: none of
// its own) and, when digits is above 0, that many places for its integer
// part: an integer container when it is whole, fits in 32 bits and carries
// no decimals, a floating one otherwise.
Val makeNumber(double d, int decimals, int digits = 0);
// dst takes the number, as an assignment of makeNumber( d, decimals ) would.
void putNumber(ContainerHandle dst, double d, int decimals);
Val makeText(const std::string& s);
Val makeLogical(bool b);
Val makeDate(long yyyymmdd);

// dst takes src's value (an array by reference, as assignment does).
void assign(ContainerHandle dst, ContainerHandle src);
Val copyOf(ContainerHandle h);

unsigned long arrayLength(ContainerHandle array);
Val element(ContainerHandle array, unsigned long i);
void setElement(ContainerHandle array, unsigned long i, ContainerHandle value);
void resizeArray(ContainerHandle array, unsigned long length);

} // namespace prg

#endif
