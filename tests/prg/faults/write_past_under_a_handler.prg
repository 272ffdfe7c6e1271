// lstrcpyA catches its own faults and gives NULL, but a write past a buffer
// the program handed it is the program's mistake: it stops there.
#include "dll.ch"

PROCEDURE Main()
   LOCAL cTarget := Space( 4 )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "lstrcpyA", @cTarget, "longer than four" )  // error: DllCall(): lstrcpyA wrote past the end of @cTarget (4 bytes)
RETURN
