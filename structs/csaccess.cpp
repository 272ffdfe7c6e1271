// CSACCESS(aDescriptor): the binary image, for the program to hand to the C
// function; NIL when aDescriptor is not an array or has no image.
#include "structs/descriptor.h"
#include "structs/operations.h"
#include "values/handles.h"

extern "C" void __cdecl CSACCESS(XppParamList list) {
    ContainerHandle descriptor = csx::descriptorParam(list);
    if (!descriptor) {
        __ret(list);
        return;
    }
    ContainerHandle image = __conArrayGet(descriptor, 0, csx::HEADER_ROW, csx::IMAGE, 0);
    __conRelease(descriptor);
    csx::returnAndRelease(list, image);
}
