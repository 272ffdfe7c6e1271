// A fault while a callback of the program runs is reported at the
// callback's line, not at the DllCall that led to it.
#include "dll.ch"

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" ), nProc
   nProc := DllCall( nCsx, DLL_XPPCALL, "CSCALLBACK", "Found", 401 )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "EnumSystemCodePagesA", nProc, 0 )
RETURN

FUNCTION Found( nPage )
   ? "in the callback"  // expect: in the callback
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "EnumSystemLocalesA", 0, 0 )  // error: exception 0xC0000005 (access violation executing 0x00000000) at 0x00000000, in no module: a call through a null or wrong function pointer (CSCALLBACK gives 0 for a code it does not know)
RETURN 0
