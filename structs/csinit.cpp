// CSINIT(nMembers): an empty structure descriptor for nMembers members.
#include <limits.h>

#include "structs/descriptor.h"
#include "structs/operations.h"
#include "values/handles.h"
#include "values/truncate.h"

extern "C" void __cdecl CSINIT(XppParamList list) {
    long members = csx::parnlMasked(list, 1);
    // A negative count would ask for fewer than one row, the largest for more
    // rows than a count can say.
    if (members < 0 || members > LONG_MAX - static_cast<long>(csx::HEADER_ROW)) {
        __ret(list);
        return;
    }
    // The header row, then one row per member.
    unsigned long rows = csx::HEADER_ROW + static_cast<unsigned long>(members);
    ContainerHandle descriptor = __conNewArray(2, rows, csx::ROW_ELEMENTS);
    if (!descriptor) {
        __ret(list);
        return;
    }
    ContainerHandle image = __conPutC(0, "");
    ContainerHandle one = __conPutNL(0, 1);
    ContainerHandle zero = __conPutNL(0, 0);
    __conArrayPut(descriptor, image, csx::HEADER_ROW, csx::IMAGE, 0);
    __conArrayPut(descriptor, one, csx::HEADER_ROW, csx::ROW_COUNTER, 0);
    __conArrayPut(descriptor, zero, csx::HEADER_ROW, csx::RESERVED, 0);
    for (unsigned long row = csx::FIRST_MEMBER_ROW; row <= rows; ++row)
        for (int element = 1; element <= csx::ROW_ELEMENTS; ++element)
            __conArrayPut(descriptor, zero, row, element, 0);
    __conRelease(image);
    __conRelease(one);
    __conRelease(zero);
    csx::returnAndRelease(list, descriptor);
}
