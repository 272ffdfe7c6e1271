// CSSTRUCT(aDescriptor, xValue [, nLength]): appends one member to the image
// and fills the next member row. .T. when the member was added; .F. leaves the
// descriptor as it was and gives back any value cell or string copy made.
#include <string.h>

#include "structs/descriptor.h"
#include "structs/operations.h"
#include "values/handles.h"
#include "values/raw.h"
#include "values/strings.h"
#include "values/truncate.h"

namespace {

// The row the next member goes into must exist and be empty: a full
// descriptor, or one already being extracted, takes no more members. The row
// must also have all three elements, or a value cell or string copy made for
// the member would be held by nothing. A row counter past the last row names
// a row that does not exist, so asking for that row's size refuses it. A row
// whose flags are not a number may hold a member a program edited: it is not
// overwritten. counter gets the row counter read.
bool roomForMember(csx::Descriptor* d, long* counter) {
    if (!csx::readNumber(d, csx::HEADER_ROW, csx::ROW_COUNTER, counter) ||
        *counter < static_cast<long>(csx::HEADER_ROW))
        return false;
    unsigned long row = static_cast<unsigned long>(*counter) + 1;
    unsigned long elements = 0;
    if (__conSizeA(d->array, &elements, row, 0) != 0 || elements < csx::ROW_ELEMENTS)
        return false;
    unsigned long flags = 0;
    return csx::readFlags(d, row, &flags) && !csx::filled(flags);
}

// Grows the image by count bytes: the first of them from bytes (which holds
// available), zero bytes after those. False when the image cannot be written.
bool appendBytes(ContainerHandle image, const char* bytes, unsigned long available,
                 unsigned long count) {
    unsigned long end = 0;
    __conSizeC(image, &end);
    __conResizeC(image, end + count);
    char* at = nullptr;
    unsigned long length = 0;
    if (__conWLockC(image, &at, &length) != 0)
        return false;
    bool grown = at && length >= end + count;
    if (grown) {
        unsigned long copied = available < count ? available : count;
        memcpy(at + end, bytes, copied);
        memset(at + end + copied, 0, count - copied);
    }
    __conUnlockC(image);
    return grown;
}

// Where a member goes: the descriptor, its image and the row counter as read
// when the room was checked.
struct Target {
    csx::Descriptor* descriptor;
    ContainerHandle image;
    long counter;
};

// Appends the member's bytes, then records the image, the row counter and the
// member row, in that order. Nothing is recorded when the append fails.
bool appendMember(const Target& to, const char* bytes, unsigned long available,
                  const csx::MemberRow& member) {
    if (!appendBytes(to.image, bytes, available, static_cast<unsigned long>(member.length)))
        return false;
    __conArrayPut(to.descriptor->array, to.image, csx::HEADER_ROW, csx::IMAGE, 0);
    long row = to.counter + 1;
    csx::writeNumber(to.descriptor, csx::HEADER_ROW, csx::ROW_COUNTER, row);
    csx::writeRow(to.descriptor, static_cast<unsigned long>(row), member);
    return true;
}

bool appendWordMember(const Target& to, unsigned long word, const csx::MemberRow& member) {
    return appendMember(to, reinterpret_cast<const char*>(&word), csx::RAW_VALUE_BYTES, member);
}

long scalarValue(ContainerHandle value, unsigned long flags) {
    long number = 0;
    int logical = 0;
    if (flags & XPP_NUMERIC) {
        csx::getNLMasked(value, &number);
        return number;
    }
    __conGetL(value, &logical);
    return logical;
}

// A numeric or logical variable by reference: a locked value cell starting
// with the variable's value stands in for it.
bool addCell(const Target& to, long word, unsigned long flags) {
    MomHandle cell = __momAlloc(csx::RAW_VALUE_BYTES);
    if (!cell)
        return false;
    void* address = __momLock(cell);
    if (address) {
        memcpy(address, &word, csx::RAW_VALUE_BYTES);
        csx::MemberRow member = {flags | csx::CELL_MARKER, csx::RAW_VALUE_BYTES, cell};
        if (appendWordMember(to, reinterpret_cast<unsigned long>(address), member))
            return true;
        __momUnlock(cell);
    }
    __momFree(cell);
    return false;
}

// A numeric or logical: its 32-bit value in the image, or in a value cell.
bool addScalar(const Target& to, ContainerHandle value, bool byRef, unsigned long flags) {
    long word = scalarValue(value, flags);
    if (byRef)
        return addCell(to, word, flags);
    csx::MemberRow member = {flags, csx::RAW_VALUE_BYTES, 0};
    return appendWordMember(to, static_cast<unsigned long>(word), member);
}

// A character variable by reference: a write-locked copy of the whole string
// stands in for it, so C code can write into it without touching the variable.
bool addCopy(const Target& to, const char* bytes, unsigned long size, unsigned long flags) {
    ContainerHandle copy = __conPutCL(0, bytes, size);
    if (!copy)
        return false;
    char* address = nullptr;
    unsigned long length = 0;
    if (__conWLockC(copy, &address, &length) == 0) {
        csx::MemberRow member = {flags | csx::COPY_MARKER, csx::RAW_VALUE_BYTES, copy};
        if (appendWordMember(to, reinterpret_cast<unsigned long>(address), member))
            return true;
        __conUnlockC(copy);
    }
    __conRelease(copy);
    return false;
}

// A character value by value: nLength bytes when it is at least 1, else the
// whole string; an nLength past the string's end is filled with zero bytes.
// nLength reads as 0 when it is missing or not numeric.
bool addText(const Target& to, const char* bytes, unsigned long size, unsigned long flags,
             XppParamList list) {
    long nLength = csx::parnlMasked(list, 3);
    long length = nLength >= 1 ? nLength : static_cast<long>(size);
    if (length == 0)
        return false;
    csx::MemberRow member = {flags, length, 0};
    return appendMember(to, bytes, size, member);
}

// A character value, read-locked while its bytes are copied.
bool addString(const Target& to, ContainerHandle value, bool byRef, unsigned long flags,
               XppParamList list) {
    unsigned long size = 0;
    const char* bytes = csx::lockForReading(value, &size);
    if (!bytes)
        return false;
    bool added = byRef ? addCopy(to, bytes, size, flags) : addText(to, bytes, size, flags, list);
    __conUnlockC(value);
    return added;
}

// The member xValue makes, by its type; any other type is refused.
bool addByType(const Target& to, ContainerHandle value, bool byRef, unsigned long flags,
               XppParamList list) {
    if (flags & (XPP_NUMERIC | XPP_LOGICAL))
        return addScalar(to, value, byRef, flags);
    if (flags & XPP_CHARACTER)
        return addString(to, value, byRef, flags, list);
    return false;
}

// value as the next member, when the descriptor has an image and room.
bool addIfRoom(XppParamList list, ContainerHandle descriptor, ContainerHandle value, bool byRef) {
    unsigned long flags = 0;
    if (__conType(value, &flags) != 0)
        return false;
    csx::Descriptor d = {descriptor, 0};
    Target to = {&d, __conArrayGet(descriptor, 0, csx::HEADER_ROW, csx::IMAGE, 0), 0};
    if (!to.image)
        return false;
    bool added = roomForMember(&d, &to.counter) && addByType(to, value, byRef, flags, list);
    csx::releaseCarrier(&d);
    __conRelease(to.image);
    return added;
}

// Parameter 2 as the next member; a by-value copy of it is released here.
bool addParam(XppParamList list, ContainerHandle descriptor) {
    int isRef = 0;
    ContainerHandle value = __conParam(list, 2, &isRef);
    if (!value)
        return false;
    bool added = addIfRoom(list, descriptor, value, isRef != 0);
    // A variable passed by reference stays the caller's.
    if (!isRef)
        __conRelease(value);
    return added;
}

} // namespace

extern "C" void __cdecl CSSTRUCT(XppParamList list) {
    ContainerHandle descriptor = csx::descriptorParam(list);
    bool added = descriptor && addParam(list, descriptor);
    csx::release(descriptor);
    __retl(list, added ? 1 : 0);
}
