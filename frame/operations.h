// The thirteen operations csx.dll exports. Each receives the runtime's
// parameter list and hands its one result back through the runtime.
#ifndef CSX_FRAME_OPERATIONS_H
#define CSX_FRAME_OPERATIONS_H

#include "xpprt1.h"

extern "C" {
void __cdecl CSINIT(XppParamList list);
void __cdecl CSSTRUCT(XppParamList list);
void __cdecl CSEXTRACT(XppParamList list);
void __cdecl CSACCESS(XppParamList list);
void __cdecl CSCALLBACK(XppParamList list);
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
