// 32-bit integers handed to the runtime as doubles. Every such integer is
// exact as a double, so converting it can neither round nor raise under any
// control word; these are the library's only floating-point work besides the
// guarded conversion (values/truncate.h).
#ifndef CSX_VALUES_EXACT_H
#define CSX_VALUES_EXACT_H

#include "xpprt1.h"

namespace csx {

// __conPutND(h, value): a floating numeric from 0 to 2^32 - 1.
ContainerHandle putUnsignedAsDouble(ContainerHandle h, unsigned long value);

// __conPutND(h, value): a floating numeric from -2^31 to 2^31 - 1.
ContainerHandle putSignedAsDouble(ContainerHandle h, long value);

// __retnd(list, value): the call's result, a floating numeric from 0 to 2^32 - 1.
void returnUnsignedAsDouble(XppParamList list, unsigned long value);

} // namespace csx

#endif
