// Reading and writing the descriptor's rows, shared by the structure operations.
#include "structs/descriptor.h"

#include "values/handles.h"
#include "values/truncate.h"

namespace csx {

namespace {

// Element [row][element] into the slot; false when there is none.
bool fetch(Slot* slot, unsigned long row, int element) {
    ContainerHandle got = __conArrayGet(slot->descriptor, slot->held, row, element, 0);
    if (!got)
        return false;
    slot->held = got;
    return true;
}

void store(Slot* slot, unsigned long row, int element, ContainerHandle put) {
    if (!put)
        return;
    slot->held = put;
    __conArrayPut(slot->descriptor, put, row, element, 0);
}

// The holder goes in as a floating numeric of the handle taken as signed, so
// handles at or above 0x80000000 survive the trip through Xbase++.
// A holder that is missing or not a number reads as 0.
unsigned long readHolder(Slot* slot, unsigned long row) {
    double holder;
    if (!fetch(slot, row, HOLDER) || __conGetND(slot->held, &holder) != 0)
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

bool readNumber(Slot* slot, unsigned long row, int element, long* value) {
    return fetch(slot, row, element) && __conGetNL(slot->held, value) == 0;
}

bool readFlags(Slot* slot, unsigned long row, unsigned long* flags) {
    long number = 0;
    if (!readNumber(slot, row, MEMBER_FLAGS, &number))
        return false;
    *flags = static_cast<unsigned long>(number);
    return true;
}

bool filled(unsigned long flags) {
    return (flags & MEMBER_KINDS) != 0;
}

bool readRest(Slot* slot, unsigned long row, MemberRow* member) {
    if (!readNumber(slot, row, MEMBER_LENGTH, &member->length))
        return false;
    bool held = (member->flags & (CELL_MARKER | COPY_MARKER)) != 0;
    member->holder = held ? readHolder(slot, row) : 0;
    return true;
}

void writeNumber(Slot* slot, unsigned long row, int element, long value) {
    store(slot, row, element, __conPutNL(slot->held, value));
}

void writeRow(Slot* slot, unsigned long row, const MemberRow& member) {
    writeNumber(slot, row, MEMBER_FLAGS, static_cast<long>(member.flags));
    writeNumber(slot, row, MEMBER_LENGTH, member.length);
    // CSINIT starts every holder at 0, and a member by value holds nothing.
    if (!member.holder)
        return;
    double holder = static_cast<long>(member.holder);
    store(slot, row, HOLDER, __conPutND(slot->held, holder));
}

void releaseSlot(Slot* slot) {
    release(slot->held);
    slot->held = 0;
}

} // namespace csx
