// The operations on structure descriptors: frame/, the top of the module,
// registers and exports them; nothing in this room includes frame/.
#ifndef CSX_STRUCTS_OPERATIONS_H
#define CSX_STRUCTS_OPERATIONS_H

#include "xpprt1.h"

extern "C" {
void __cdecl CSINIT(XppParamList list);
void __cdecl CSSTRUCT(XppParamList list);
void __cdecl CSEXTRACT(XppParamList list);
void __cdecl CSACCESS(XppParamList list);
}

#endif
