// The structure descriptor: a header row {image, row counter, reserved} and
// one row {flags, length, holder} per member, all in an Xbase++ array.
#ifndef CSX_STRUCTS_DESCRIPTOR_H
#define CSX_STRUCTS_DESCRIPTOR_H

namespace csx {

constexpr int ROW_ELEMENTS = 3;

// The header row and its elements.
constexpr int HEADER_ROW = 1;
constexpr int IMAGE = 1;
constexpr int ROW_COUNTER = 2;
constexpr int RESERVED = 3;

// A member row's elements.
constexpr int MEMBER_FLAGS = 1;
constexpr int MEMBER_LENGTH = 2;
constexpr int HOLDER = 3;

// Markers added to a by-reference member's flags.
constexpr unsigned long CELL_MARKER = 0x40000000ul; // numeric, logical: a value cell
constexpr unsigned long COPY_MARKER = 0x20000000ul; // character: a string copy

} // namespace csx

#endif
