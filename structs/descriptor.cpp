// Reading and writing the descriptor's rows, shared by the structure operations.
#include "structs/descriptor.h"

#include "values/exact.h"
#include "values/handles.h"
#include "values/truncate.h"
#include "values/whole.h"

namespace csx {

namespace {

// The longest member a row can describe: 2^31 - 1 bytes.
const long long LONGEST = 0x7FFFFFFF;
// The signed 32-bit range a holder is stored in.
const long long LOWEST_HANDLE = -0x7FFFFFFFll - 1;
const long long HIGHEST_HANDLE = 0x7FFFFFFF;

// Element [row][element] into the carrier; false when there is none.
bool readElement(Descriptor* d, unsigned long row, int element) {
    ContainerHandle got = __conArrayGet(d->array, d->carrier, row, element, 0);
    if (!got)
        return false;
    d->carrier = got;
    return true;
}

// Element [row][element] as a double, read under the guard; false when there
// is none or it is not a number.
bool readDouble(Descriptor* d, unsigned long row, int element, double* number) {
    return readElement(d, row, element) && getNDMasked(d->carrier, number) == 0;
}

// put, the value just made in the carrier's place, into [row][element]; a
// put that made nothing writes nothing.
void writeElement(Descriptor* d, unsigned long row, int element, ContainerHandle put) {
    if (!put)
        return;
    d->carrier = put;
    __conArrayPut(d->array, put, row, element, 0);
}

// The holder goes in as a floating numeric of the handle taken as signed, so
// handles at or above 0x80000000 survive the trip through Xbase++. False
// when it is missing, not a whole number from -2^31 to 2^31 - 1, or 0: it
// names no handle to give back through, and another handle must never be
// taken for it.
bool readHolder(Descriptor* d, unsigned long row, unsigned long* holder) {
    double number;
    long long handle = 0;
    if (!readDouble(d, row, HOLDER, &number) ||
        !wholeNumberIn(&number, LOWEST_HANDLE, HIGHEST_HANDLE, &handle) || handle == 0)
        return false;
    *holder = static_cast<unsigned long>(static_cast<long>(handle));
    return true;
}

// A row's length; false when it is refused (sumLengths, descriptor.h).
bool readLength(Descriptor* d, unsigned long row, long* length) {
    double number;
    long long whole = 0;
    if (!readDouble(d, row, MEMBER_LENGTH, &number) || !wholeNumberIn(&number, 0, LONGEST, &whole))
        return false;
    *length = static_cast<long>(whole);
    return true;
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
    return readElement(d, row, element) && getNLMasked(d->carrier, value) == 0;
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

bool sumLengths(Descriptor* d, unsigned long first, unsigned long end, long long* sum) {
    *sum = 0;
    for (unsigned long row = first; row < end; ++row) {
        long length = 0;
        if (!readLength(d, row, &length))
            return false;
        *sum += length;
    }
    return true;
}

bool readLengthAndHolder(Descriptor* d, unsigned long row, MemberRow* member) {
    if (!readLength(d, row, &member->length))
        return false;
    member->holder = 0;
    bool hasHolder = (member->flags & (CELL_MARKER | COPY_MARKER)) != 0;
    return !hasHolder || readHolder(d, row, &member->holder);
}

void writeNumber(Descriptor* d, unsigned long row, int element, long value) {
    writeElement(d, row, element, __conPutNL(d->carrier, value));
}

void writeRow(Descriptor* d, unsigned long row, const MemberRow& member) {
    writeNumber(d, row, MEMBER_FLAGS, static_cast<long>(member.flags));
    writeNumber(d, row, MEMBER_LENGTH, member.length);
    // CSINIT starts every holder at 0, and a member by value holds nothing.
    if (!member.holder)
        return;
    writeElement(d, row, HOLDER, putSignedAsDouble(d->carrier, static_cast<long>(member.holder)));
}

void releaseCarrier(Descriptor* d) {
    release(d->carrier);
    d->carrier = 0;
}

} // namespace csx
