// The raw readers and the pointer functions: frame/, the top of the module,
// registers and exports them; nothing in this room includes frame/.
#ifndef CSX_MEMORY_OPERATIONS_H
#define CSX_MEMORY_OPERATIONS_H

#include "xpprt1.h"

extern "C" {
void __cdecl STRINGOF(XppParamList list);
void __cdecl WORDOF(XppParamList list);
void __cdecl BYTEOF(XppParamList list);
void __cdecl LOGICOF(XppParamList list);
void __cdecl CSEXVALUE(XppParamList list);
void __cdecl CSEXPOINTER(XppParamList list);
void __cdecl CSDEREFERENCE(XppParamList list);
void __cdecl CSEVALPTRARRAY(XppParamList list);
}

#endif
