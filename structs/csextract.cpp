// CSEXTRACT(aDescriptor [, cImage]): the next member's value, in the order the
// members were added, giving up its value cell or string copy. A refused call
// (NIL) leaves the row counter and the member rows as they were.
#include <string.h>

#include "structs/descriptor.h"
#include "structs/operations.h"
#include "values/handles.h"
#include "values/raw.h"
#include "values/strings.h"

namespace {

// The member the next extraction takes, and where its bytes start.
struct Extraction {
    long counter;
    unsigned long row;
    csx::MemberRow member;
    long long offset;
};

// The bytes of the image the member's read takes: a number, a logical or
// the address of a value cell or string copy is 4 bytes, whatever the row's
// length says; a string by value is its length. (As memberValue reads them.)
long long bytesRead(const csx::MemberRow& member) {
    if (member.flags & (XPP_LOGICAL | XPP_NUMERIC | csx::COPY_MARKER))
        return csx::RAW_VALUE_BYTES;
    return member.length;
}

// Only a full descriptor gives members back: its last row is filled and the
// row counter names a member row. The member row's flags are read here, from
// the last row when it is that one.
bool nextRow(csx::Descriptor* d, Extraction* next) {
    unsigned long rows = 0;
    __conSizeA(d->array, &rows, 0);
    if (!csx::readNumber(d, csx::HEADER_ROW, csx::ROW_COUNTER, &next->counter))
        return false;
    if (next->counter < static_cast<long>(csx::FIRST_MEMBER_ROW) ||
        static_cast<unsigned long>(next->counter) > rows)
        return false;
    unsigned long last = 0;
    if (!csx::readFlags(d, rows, &last) || !csx::filled(last))
        return false;
    next->row = csx::extractionRow(rows, static_cast<unsigned long>(next->counter));
    if (next->row == rows) {
        next->member.flags = last;
        return true;
    }
    return csx::readFlags(d, next->row, &next->member.flags);
}

// The next member, when it was filled, its row and the rows before it are
// sound and the bytes its read takes lie wholly in the image. Its offset is
// the rows before it summed afresh: the descriptor stores no running offset.
bool nextMember(csx::Descriptor* d, unsigned long imageLength, Extraction* next) {
    if (!nextRow(d, next) || !csx::filled(next->member.flags) ||
        !csx::readLengthAndHolder(d, next->row, &next->member) ||
        !csx::sumLengths(d, csx::FIRST_MEMBER_ROW, next->row, &next->offset))
        return false;
    return next->offset + bytesRead(next->member) <= static_cast<long long>(imageLength);
}

// What CSEXTRACT hands back: NIL, a number or logical, or a string made in
// the carrier. UNMADE is NIL for a string the runtime could not
// make: the member stays for a later call.
struct Result {
    enum { NIL, NUMBER, LOGICAL, STRING, UNMADE } kind;
    long word;
};

// A numeric or logical's 32-bit value: at the member's bytes, or in the value
// cell whose address they hold, which is given up here.
long wordValue(const char* at, const csx::MemberRow& member) {
    long word = 0;
    memcpy(&word, at, csx::RAW_VALUE_BYTES);
    if (!(member.flags & csx::CELL_MARKER))
        return word;
    const char* cell = reinterpret_cast<const char*>(static_cast<unsigned long>(word));
    memcpy(&word, cell, csx::RAW_VALUE_BYTES);
    __momUnlock(member.holder);
    __momFree(member.holder);
    return word;
}

Result stringIn(csx::Descriptor* d, const char* bytes, unsigned long length) {
    ContainerHandle made = __conPutCL(d->carrier, bytes, length);
    if (!made)
        return {Result::UNMADE, 0};
    d->carrier = made;
    return {Result::STRING, 0};
}

// A string copy is held write-locked, at the address in the image, until
// its member is extracted.
void giveUpCopy(ContainerHandle copy) {
    __conUnlockC(copy);
    __conRelease(copy);
}

// All bytes of a string copy, read under a lock of their own, so a copy whose
// string cannot be made stays as it was; given up once the string is made, or
// when it cannot be read (NIL).
Result copyValue(csx::Descriptor* d, ContainerHandle copy) {
    unsigned long length = 0;
    const char* bytes = csx::lockForReading(copy, &length);
    if (!bytes) {
        giveUpCopy(copy);
        return {Result::NIL, 0};
    }
    Result result = stringIn(d, bytes, length);
    __conUnlockC(copy);
    if (result.kind == Result::STRING)
        giveUpCopy(copy);
    return result;
}

Result memberValue(csx::Descriptor* d, const char* at, const csx::MemberRow& member) {
    if (member.flags & XPP_LOGICAL)
        return {Result::LOGICAL, wordValue(at, member)};
    if (member.flags & XPP_NUMERIC)
        return {Result::NUMBER, wordValue(at, member)};
    if (member.flags & csx::COPY_MARKER)
        return copyValue(d, member.holder);
    return stringIn(d, at, static_cast<unsigned long>(member.length));
}

// The row counter is lowered only once the member is known to be there, and
// put back when its string cannot be made, so a refused call neither skips a
// member nor lets the next CSSTRUCT overwrite one. It is lowered before the
// value is made because the string is made in the carrier, which the counter is
// written through: writing it afterwards would take a second container.
Result extractMember(csx::Descriptor* d, const char* image, unsigned long imageLength) {
    Extraction next;
    if (!nextMember(d, imageLength, &next))
        return {Result::NIL, 0};
    csx::writeNumber(d, csx::HEADER_ROW, csx::ROW_COUNTER, next.counter - 1);
    Result result = memberValue(d, image + next.offset, next.member);
    if (result.kind == Result::UNMADE)
        csx::writeNumber(d, csx::HEADER_ROW, csx::ROW_COUNTER, next.counter);
    return result;
}

// cImage, when given as a string, replaces the stored image for good.
ContainerHandle chooseImage(XppParamList list, ContainerHandle descriptor) {
    if (__partype(list, 2) & XPP_CHARACTER) {
        ContainerHandle image = __conParam(list, 2, nullptr);
        if (image)
            __conArrayPut(descriptor, image, csx::HEADER_ROW, csx::IMAGE, 0);
        return image;
    }
    return __conArrayGet(descriptor, 0, csx::HEADER_ROW, csx::IMAGE, 0);
}

Result extract(XppParamList list, csx::Descriptor* d) {
    ContainerHandle image = chooseImage(list, d->array);
    if (!image)
        return {Result::NIL, 0};
    unsigned long length = 0;
    const char* bytes = csx::lockForReading(image, &length);
    Result result = {Result::NIL, 0};
    if (bytes) {
        result = extractMember(d, bytes, length);
        __conUnlockC(image);
    }
    __conRelease(image);
    return result;
}

// A string is handed back from the carrier, which goes with it.
void handBack(XppParamList list, csx::Descriptor* d, const Result& result) {
    if (result.kind == Result::STRING) {
        csx::returnAndRelease(list, d->carrier);
        return;
    }
    csx::releaseCarrier(d);
    if (result.kind == Result::NUMBER)
        __retnl(list, result.word);
    else if (result.kind == Result::LOGICAL)
        __retl(list, static_cast<int>(result.word));
    else
        __ret(list);
}

} // namespace

extern "C" void __cdecl CSEXTRACT(XppParamList list) {
    csx::Descriptor d = {csx::descriptorParam(list), 0};
    if (!d.array) {
        __ret(list);
        return;
    }
    Result result = extract(list, &d);
    __conRelease(d.array);
    handBack(list, &d, result);
}
