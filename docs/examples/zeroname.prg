#include "dll.ch"
#include "csx.ch"

#define CP_INSTALLED   1

STATIC snCsx := 0, snCalls := 0

PROCEDURE Main()
   LOCAL nProc
   snCsx := DllLoad( "csx.dll" )
   nProc := CSCALLBACK( "Found" + Chr( 0 ) + "x", CSX_CB_ULONG1 )   // the name is "Found"
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "EnumSystemCodePagesA", nProc, CP_INSTALLED )
   ? nProc != 0, snCalls                     // -> .T. 1: Found ran, and stopped the walk
   ? CSCALLBACK( Chr( 0 ) + "Found", CSX_CB_ULONG1 )   // -> 0: no name; the callback is cleared
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "EnumSystemCodePagesA", nProc, CP_INSTALLED )
   ? snCalls                                 // -> 1: the trampoline called nothing
   DllUnload( snCsx )
RETURN

FUNCTION Found( nString )
   snCalls++
RETURN 0                                     // FALSE: stop enumerating

FUNCTION CSCALLBACK( cFunction, nCode )
RETURN DllCall( snCsx, DLL_XPPCALL, "CSCALLBACK", cFunction, nCode )
