// Reading and writing the descriptor's rows, shared by the structure operations.
#include "structs/descriptor.h"

#include "values/truncate.h"

namespace csx {

namespace {

void putElement(ContainerHandle descriptor, unsigned long row, int element, ContainerHandle value) {
    __conArrayPut(descriptor, value, row, element, 0);
    __conRelease(value);
}

// The holder goes in as a floating numeric of the handle taken as signed, so
// handles at or above 0x80000000 survive the trip through Xbase++.
unsigned long readHolder(ContainerHandle descriptor, unsigned long row) {
    ContainerHandle element = __conArrayGet(descriptor, 0, row, HOLDER, 0);
    double holder = 0;
    if (element) {
        __conGetND(element, &holder);
        __conRelease(element);
    }
    return static_cast<unsigned long>(truncateSigned(holder));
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

bool readNumber(ContainerHandle descriptor, unsigned long row, int element, long* value) {
    ContainerHandle h = __conArrayGet(descriptor, 0, row, element, 0);
    if (!h)
        return false;
    bool read = __conGetNL(h, value) == 0;
    __conRelease(h);
    return read;
}

void setRowCounter(ContainerHandle descriptor, long count) {
    ContainerHandle counter = __conPutNL(0, count);
    if (counter)
        putElement(descriptor, HEADER_ROW, ROW_COUNTER, counter);
}

bool rowFilled(ContainerHandle descriptor, unsigned long row) {
    long flags = 0;
    readNumber(descriptor, row, MEMBER_FLAGS, &flags);
    return (static_cast<unsigned long>(flags) & MEMBER_KINDS) != 0;
}

bool readRow(ContainerHandle descriptor, unsigned long row, MemberRow* member) {
    long flags = 0;
    if (!readNumber(descriptor, row, MEMBER_FLAGS, &flags) ||
        !readNumber(descriptor, row, MEMBER_LENGTH, &member->length))
        return false;
    member->flags = static_cast<unsigned long>(flags);
    member->holder = readHolder(descriptor, row);
    return true;
}

void writeRow(ContainerHandle descriptor, unsigned long row, const MemberRow& member) {
    putElement(descriptor, row, MEMBER_FLAGS, __conPutNL(0, static_cast<long>(member.flags)));
    putElement(descriptor, row, MEMBER_LENGTH, __conPutNL(0, member.length));
    double holder = static_cast<long>(member.holder);
    putElement(descriptor, row, HOLDER, __conPutND(0, holder));
}

} // namespace csx
