// The structure descriptor: a header row {image, row counter, reserved} and
// one row {flags, length, holder} per member, all in an Xbase++ array.
#ifndef CSX_STRUCTS_DESCRIPTOR_H
#define CSX_STRUCTS_DESCRIPTOR_H

#include "xpprt1.h"

namespace csx {

constexpr int ROW_ELEMENTS = 3;

// The header row and its elements.
constexpr unsigned long HEADER_ROW = 1;
constexpr int IMAGE = 1;
constexpr int ROW_COUNTER = 2;
constexpr int RESERVED = 3;

// Member rows follow the header row, in the order the members were added.
constexpr unsigned long FIRST_MEMBER_ROW = HEADER_ROW + 1;

// A member row's elements.
constexpr int MEMBER_FLAGS = 1;
constexpr int MEMBER_LENGTH = 2;
constexpr int HOLDER = 3;

// Markers added to a by-reference member's flags.
constexpr unsigned long CELL_MARKER = 0x40000000ul; // numeric, logical: a value cell
constexpr unsigned long COPY_MARKER = 0x20000000ul; // character: a string copy

// The type bits that make a member kind; a row without any was never filled.
constexpr unsigned long MEMBER_KINDS = XPP_NUMERIC | XPP_LOGICAL | XPP_CHARACTER;

// The row counter names the last row filled while members are added (the
// header row, 1, when there are none). Extraction counts it back down from
// the last row, while the rows are taken in the order they were filled: a
// counter of rows takes the first member row, rows - 1 the next, and 2 the
// last row.
constexpr unsigned long extractionRow(unsigned long rows, unsigned long counter) {
    return rows - counter + FIRST_MEMBER_ROW;
}

// One member row as the library reads and writes it.
struct MemberRow {
    unsigned long flags;
    long length;
    unsigned long holder; // memory handle, container handle or 0
};

// The descriptor as an operation works on it: the array, and the one
// container every element read or written passes through (the carrier). Each
// read puts the element's value into the carrier, each write puts the new
// value into it first. The first read makes it; the operation releases it
// once (releaseCarrier), or hands it back as its result.
struct Descriptor {
    ContainerHandle array;
    ContainerHandle carrier; // 0 until the first read
};

// Parameter 1 when it is an array, else 0 (a non-array's handle is released).
ContainerHandle descriptorParam(XppParamList list);

// Element [row][element] read as a 32-bit integer; false when there is none
// or it is not numeric.
bool readNumber(Descriptor* d, unsigned long row, int element, long* value);

// A row's flags as a number; false when they cannot be read.
bool readFlags(Descriptor* d, unsigned long row, unsigned long* flags);

// A row whose flags name no member kind was never filled.
bool filled(unsigned long flags);

// The lengths of rows first to end - 1 summed; false when one is not a whole
// number from 0 to 2^31 - 1 (a row a program edited: it cannot say where the
// next member starts). CSEXTRACT sums every earlier row on every call, so the
// loop lives here, beside the length read it inlines.
bool sumLengths(Descriptor* d, unsigned long first, unsigned long end, long long* sum);

// The length of a row whose flags were read, and its holder when the flags
// mark one (0 otherwise); false when the length is refused or a holder the
// flags mark is missing, not a number or 0.
bool readLengthAndHolder(Descriptor* d, unsigned long row, MemberRow* member);

void writeNumber(Descriptor* d, unsigned long row, int element, long value);
// A row's flags and length, and its holder when there is one (a row of a
// member by value keeps the 0 CSINIT gave it).
void writeRow(Descriptor* d, unsigned long row, const MemberRow& member);

void releaseCarrier(Descriptor* d);

} // namespace csx

#endif
