// What the raw value readers share with the pointer functions.
#ifndef CSX_MEMORY_READERS_H
#define CSX_MEMORY_READERS_H

#include "xpprt1.h"

namespace csx {

// New strings of the bytes at an address, "" for address 0; 0 when the
// runtime makes no container. The memory is the caller's to vouch for.

// Exactly length bytes.
ContainerHandle bytesAt(unsigned long address, unsigned long length);

// The bytes up to the first zero byte.
ContainerHandle stringAt(unsigned long address);

} // namespace csx

#endif
