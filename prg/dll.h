// DllLoad(), DllUnload() and DllCall(): real Win32 calls, checked against the
// stack the callee leaves.
#ifndef CSX_PRG_DLL_H
#define CSX_PRG_DLL_H

#include "prg/calls.h"

namespace prg {

const int MAX_DLL_ARGUMENTS = 16;

Val dllLoad(const Args& a);
Val dllUnload(const Args& a);
Val dllCall(const Args& a);
// Unloads what the program loaded and left loaded, as its end does in Xbase++.
void unloadModules();

} // namespace prg

#endif
