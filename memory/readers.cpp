// STRINGOF, BYTEOF, WORDOF, LOGICOF: raw 32-bit values that reached the
// program as numbers, turned into what they stand for. A first parameter that
// is not numeric gives NIL.
#include "memory/readers.h"

#include "memory/operations.h"
#include "values/handles.h"
#include "values/truncate.h"

namespace {

bool isNumeric(XppParamList list, int index) {
    return (__partype(list, index) & XPP_NUMERIC) != 0;
}

unsigned long rawParam(XppParamList list, int index) {
    return csx::truncateModularParam(list, index);
}

// BYTEOF and WORDOF: the low bits of the raw value, as an unsigned number.
void returnLowBits(XppParamList list, unsigned long mask) {
    if (!isNumeric(list, 1)) {
        __ret(list);
        return;
    }
    __retnl(list, static_cast<long>(rawParam(list, 1) & mask));
}

} // namespace

namespace csx {

ContainerHandle bytesAt(unsigned long address, unsigned long length) {
    if (address == 0)
        return __conPutC(0, "");
    return __conPutCL(0, reinterpret_cast<const char*>(address), length);
}

ContainerHandle stringAt(unsigned long address) {
    if (address == 0)
        return __conPutC(0, "");
    return __conPutC(0, reinterpret_cast<const char*>(address));
}

} // namespace csx

// STRINGOF(nAddress[, nLength]): the bytes at the address, up to the first
// zero byte or exactly nLength of them; "" for address 0. A non-numeric
// length is ignored. The memory is the caller's to vouch for.
extern "C" void __cdecl STRINGOF(XppParamList list) {
    if (!isNumeric(list, 1)) {
        __ret(list);
        return;
    }
    unsigned long address = rawParam(list, 1);
    bool counted = address != 0 && isNumeric(list, 2);
    ContainerHandle bytes =
        counted ? csx::bytesAt(address, rawParam(list, 2)) : csx::stringAt(address);
    csx::returnAndRelease(list, bytes);
}

// BYTEOF(nValue): the low 8 bits, 0 to 255.
extern "C" void __cdecl BYTEOF(XppParamList list) {
    returnLowBits(list, 0xFFul);
}

// WORDOF(nValue): the low 16 bits, 0 to 65535.
extern "C" void __cdecl WORDOF(XppParamList list) {
    returnLowBits(list, 0xFFFFul);
}

// LOGICOF(nValue): true for any nonzero 32-bit value. The runtime's own
// integer conversion decides, so all 32 bits count, not only the low byte.
extern "C" void __cdecl LOGICOF(XppParamList list) {
    if (!isNumeric(list, 1)) {
        __ret(list);
        return;
    }
    __retl(list, csx::parnlMasked(list, 1) != 0 ? 1 : 0);
}
