// A raw 32-bit value (a number, a logical, an address) as C code lays it in
// memory: four bytes, low byte first. Every such value in a structure's image
// and every pointer read from memory takes this many bytes.
#ifndef CSX_VALUES_RAW_H
#define CSX_VALUES_RAW_H

namespace csx {

constexpr unsigned long RAW_VALUE_BYTES = 4;

} // namespace csx

#endif
