// CSACCESS(aDescriptor): the binary image.
// CSEXTRACT(aDescriptor [, cImage]): the next member's value, in the order the
// members were added, giving up its value cell or string copy. A refused call
// (NIL) leaves the row counter and the member rows as they were.
#include <string.h>

#include "frame/operations.h"
#include "structs/descriptor.h"
#include "values/strings.h"

namespace {

// The member the next extraction takes, and where its bytes start.
struct Extraction {
    long counter;
    unsigned long row;
    csx::MemberRow member;
    long long offset;
};

long long memberOffset(ContainerHandle descriptor, unsigned long row) {
    long long offset = 0;
    for (unsigned long earlier = 2; earlier < row; ++earlier) {
        long length = 0;
        csx::readNumber(descriptor, earlier, csx::MEMBER_LENGTH, &length);
        offset += length;
    }
    return offset;
}

// Only a full descriptor gives members back: its last row is filled and the
// row counter names a member row.
bool nextRow(ContainerHandle descriptor, Extraction* next) {
    unsigned long rows = 0;
    __conSizeA(descriptor, &rows, 0);
    if (!csx::readNumber(descriptor, csx::HEADER_ROW, csx::ROW_COUNTER, &next->counter))
        return false;
    if (next->counter < 2 || static_cast<unsigned long>(next->counter) > rows)
        return false;
    if (!csx::rowFilled(descriptor, rows))
        return false;
    next->row = rows - static_cast<unsigned long>(next->counter) + 2;
    return true;
}

// The next member, when it was filled and its bytes lie wholly in the image.
bool nextMember(ContainerHandle descriptor, unsigned long imageLength, Extraction* next) {
    if (!nextRow(descriptor, next) || !csx::readRow(descriptor, next->row, &next->member))
        return false;
    if (!(next->member.flags & csx::MEMBER_KINDS))
        return false;
    next->offset = memberOffset(descriptor, next->row);
    long long end = next->offset + next->member.length;
    return next->offset >= 0 && next->member.length >= 0 &&
           end <= static_cast<long long>(imageLength);
}

// A numeric or logical's 32-bit value: at the member's bytes, or in the value
// cell whose address they hold, which is given up here.
long wordValue(const char* at, const csx::MemberRow& member) {
    long word = 0;
    memcpy(&word, at, csx::WORD_BYTES);
    if (!(member.flags & csx::CELL_MARKER))
        return word;
    const char* cell = reinterpret_cast<const char*>(static_cast<unsigned long>(word));
    memcpy(&word, cell, csx::WORD_BYTES);
    __momUnlock(member.holder);
    __momFree(member.holder);
    return word;
}

// All bytes of a string copy, which is given up here; 0 when it cannot be read.
ContainerHandle copyValue(ContainerHandle copy) {
    __conUnlockC(copy);
    unsigned long length = 0;
    const char* bytes = csx::lockForReading(copy, &length);
    ContainerHandle result = 0;
    if (bytes) {
        result = __conPutCL(0, bytes, length);
        __conUnlockC(copy);
    }
    __conRelease(copy);
    return result;
}

ContainerHandle memberValue(const char* at, const csx::MemberRow& member) {
    if (member.flags & XPP_LOGICAL)
        return __conPutL(0, static_cast<int>(wordValue(at, member)));
    if (member.flags & XPP_NUMERIC)
        return __conPutNL(0, wordValue(at, member));
    if (member.flags & csx::COPY_MARKER)
        return copyValue(member.holder);
    return __conPutCL(0, at, static_cast<unsigned long>(member.length));
}

// The row counter is lowered only once the member is known to be there, so a
// refused call neither skips a member nor lets the next CSSTRUCT overwrite one.
ContainerHandle extractMember(ContainerHandle descriptor, const char* image,
                              unsigned long imageLength) {
    Extraction next;
    if (!nextMember(descriptor, imageLength, &next))
        return 0;
    csx::setRowCounter(descriptor, next.counter - 1);
    return memberValue(image + next.offset, next.member);
}

// cImage, when given as a string, replaces the stored image for good.
ContainerHandle chooseImage(XppParamList list, ContainerHandle descriptor) {
    if (__partype(list, 0) > 1 && (__partype(list, 2) & XPP_CHARACTER)) {
        ContainerHandle image = __conParam(list, 2, nullptr);
        if (image)
            __conArrayPut(descriptor, image, csx::HEADER_ROW, csx::IMAGE, 0);
        return image;
    }
    return __conArrayGet(descriptor, 0, csx::HEADER_ROW, csx::IMAGE, 0);
}

ContainerHandle extract(XppParamList list, ContainerHandle descriptor) {
    ContainerHandle image = chooseImage(list, descriptor);
    if (!image)
        return 0;
    unsigned long length = 0;
    const char* bytes = csx::lockForReading(image, &length);
    ContainerHandle result = 0;
    if (bytes) {
        result = extractMember(descriptor, bytes, length);
        __conUnlockC(image);
    }
    __conRelease(image);
    return result;
}

} // namespace

extern "C" void __cdecl CSACCESS(XppParamList list) {
    ContainerHandle descriptor = csx::descriptorParam(list);
    if (!descriptor) {
        __ret(list);
        return;
    }
    ContainerHandle image = __conArrayGet(descriptor, 0, csx::HEADER_ROW, csx::IMAGE, 0);
    __conRelease(descriptor);
    csx::returnValue(list, image);
}

extern "C" void __cdecl CSEXTRACT(XppParamList list) {
    ContainerHandle descriptor = csx::descriptorParam(list);
    if (!descriptor) {
        __ret(list);
        return;
    }
    ContainerHandle result = extract(list, descriptor);
    __conRelease(descriptor);
    csx::returnValue(list, result);
}
