// What the raw value readers share with the pointer functions.
#ifndef CSX_MEMORY_READERS_H
#define CSX_MEMORY_READERS_H

#include "xpprt1.h"

namespace csx {

// A new string of the bytes at address: "" for address 0, else exactly
// length bytes when counted, or up to the first zero byte. 0 when the runtime
// makes no container.
ContainerHandle bytesAt(unsigned long address, bool counted, unsigned long length);

} // namespace csx

#endif
