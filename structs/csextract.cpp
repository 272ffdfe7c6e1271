// Not built yet: answers NIL.
#include "frame/operations.h"

extern "C" void __cdecl CSACCESS(XppParamList list) { __ret(list); }
extern "C" void __cdecl CSEXTRACT(XppParamList list) { __ret(list); }
