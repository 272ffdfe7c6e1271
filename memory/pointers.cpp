// Not built yet: answers NIL.
#include "frame/operations.h"

extern "C" void __cdecl CSEXVALUE(XppParamList list) { __ret(list); }
extern "C" void __cdecl CSEXPOINTER(XppParamList list) { __ret(list); }
extern "C" void __cdecl CSDEREFERENCE(XppParamList list) { __ret(list); }
extern "C" void __cdecl CSEVALPTRARRAY(XppParamList list) { __ret(list); }
