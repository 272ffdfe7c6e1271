// Not built yet: answers NIL.
#include "frame/operations.h"

extern "C" void __cdecl CSSTRUCT(XppParamList list) { __ret(list); }
