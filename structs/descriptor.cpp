// Reading and writing the descriptor's rows, shared by the structure operations.
#include "structs/descriptor.h"

#include "values/exact.h"
#include "values/handles.h"
#include "values/truncate.h"

namespace csx {

namespace {

// Element [row][element] into the carrier; false when there is none.
bool fetch(Descriptor* d, unsigned long row, int element) {
    ContainerHandle got = __conArrayGet(d->array, d->carrier, row, element, 0);
    if (!got)
        return false;
    d->carrier = got;
    return true;
}

void store(Descriptor* d, unsigned long row, int element, ContainerHandle put) {
    if (!put)
        return;
    d->carrier = put;
    __conArrayPut(d->array, put, row, element, 0);
}

// The holder goes in as a floating numeric of the handle taken as signed, so
// handles at or above 0x80000000 survive the trip through Xbase++.
// A holder that is missing or not a number reads as 0.
unsigned long readHolder(Descriptor* d, unsigned long row) {
    double holder;
    if (!fetch(d, row, HOLDER) || __conGetND(d->carrier, &holder) != 0)
        return 0;
    return static_cast<unsigned long>(truncateSigned(&holder));
}

} // namespace

ContainerHandle descriptorParam(XppParamList list) {
    int isRef = 0;
    ContainerHandle descriptor = __conParam(list, 1, &isRef);
    if (!descriptor)
        return 0;
    if (__partype(list, 1) & XPP_ARRAY)
        return descriptor;
    __conRelease(descriptor);
    return 0;
}

bool readNumber(Descriptor* d, unsigned long row, int element, long* value) {
    return fetch(d, row, element) && __conGetNL(d->carrier, value) == 0;
}

bool readFlags(Descriptor* d, unsigned long row, unsigned long* flags) {
    long number = 0;
    if (!readNumber(d, row, MEMBER_FLAGS, &number))
        return false;
    *flags = static_cast<unsigned long>(number);
    return true;
}

bool filled(unsigned long flags) {
    return (flags & MEMBER_KINDS) != 0;
}

bool readLengthAndHolder(Descriptor* d, unsigned long row, MemberRow* member) {
    if (!readNumber(d, row, MEMBER_LENGTH, &member->length))
        return false;
    bool hasHolder = (member->flags & (CELL_MARKER | COPY_MARKER)) != 0;
    member->holder = hasHolder ? readHolder(d, row) : 0;
    return true;
}

void writeNumber(Descriptor* d, unsigned long row, int element, long value) {
    store(d, row, element, __conPutNL(d->carrier, value));
}

void writeRow(Descriptor* d, unsigned long row, const MemberRow& member) {
    writeNumber(d, row, MEMBER_FLAGS, static_cast<long>(member.flags));
    writeNumber(d, row, MEMBER_LENGTH, member.length);
    store(d, row, HOLDER, putSignedAsDouble(d->carrier, static_cast<long>(member.holder)));
}

void releaseCarrier(Descriptor* d) {
    release(d->carrier);
    d->carrier = 0;
}

} // namespace csx
