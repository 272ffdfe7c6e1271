// Strings held by the runtime, as every operation reads them.
#ifndef CSX_VALUES_STRINGS_H
#define CSX_VALUES_STRINGS_H

#include "xpprt1.h"

namespace csx {

// A read lock on a string: its bytes, or null when it cannot be taken.
const char* lockForReading(ContainerHandle text, unsigned long* length);

} // namespace csx

#endif
