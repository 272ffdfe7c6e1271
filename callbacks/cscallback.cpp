// Not built yet: answers NIL.
#include "frame/operations.h"

extern "C" void __cdecl CSCALLBACK(XppParamList list) { __ret(list); }
