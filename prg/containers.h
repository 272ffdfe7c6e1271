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
// A numeric held as floating (5.0, 1/3) rather than as an integer (5).
bool isReal(ContainerHandle h);
using xh::bytesOf;
using xh::logicalOf;
using xh::numberOf;
long dateOf(ContainerHandle h); // yyyymmdd

// An integer container when the value is whole, not asked to be real and
// fits in 32 bits; a floating one otherwise.
Val makeNumber(double d, bool real);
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

// The copying array is made on first use; this gives it back.
void releaseScratch();

} // namespace prg

#endif
