// The structure descriptor: a header row {image, row counter, reserved} and
// one row {flags, length, holder} per member, all in an Xbase++ array.
#ifndef CSX_STRUCTS_DESCRIPTOR_H
#define CSX_STRUCTS_DESCRIPTOR_H

#include "xpprt1.h"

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

// The type bits that make a member kind; a row without any was never filled.
constexpr unsigned long MEMBER_KINDS = XPP_NUMERIC | XPP_LOGICAL | XPP_CHARACTER;

// Every 32-bit value and address takes this many bytes in the image.
constexpr unsigned long WORD_BYTES = 4;

// One member row as the library reads and writes it.
struct MemberRow {
    unsigned long flags;
    long length;
    unsigned long holder; // memory handle, container handle or 0
};

// Parameter 1 when it is an array, else 0 (a non-array's handle is released).
ContainerHandle descriptorParam(XppParamList list);

// Element [row][element] read as a 32-bit integer; false when there is none
// or it is not numeric.
bool readNumber(ContainerHandle descriptor, unsigned long row, int element, long* value);

// Stores a new row counter; the caller read the old one when it checked the row.
void setRowCounter(ContainerHandle descriptor, long count);

// A row whose flags name no member kind was never filled.
bool rowFilled(ContainerHandle descriptor, unsigned long row);

bool readRow(ContainerHandle descriptor, unsigned long row, MemberRow* member);
void writeRow(ContainerHandle descriptor, unsigned long row, const MemberRow& member);

} // namespace csx

#endif
