// CSCALLBACK: frame/, the top of the module, exports it (unregistered);
// nothing in this room includes frame/.
#ifndef CSX_CALLBACKS_OPERATIONS_H
#define CSX_CALLBACKS_OPERATIONS_H

#include "xpprt1.h"

extern "C" {
void __cdecl CSCALLBACK(XppParamList list);
}

#endif
