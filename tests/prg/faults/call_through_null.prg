// A callback code csx does not know gives 0, and C calls address 0.
#include "dll.ch"

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" ), nProc
   nProc := DllCall( nCsx, DLL_XPPCALL, "CSCALLBACK", "Found", 300 )
   ? nProc  // expect:          0
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "EnumSystemCodePagesA", nProc, 0 )  // error: exception 0xC0000005 (access violation executing 0x00000000) at 0x00000000, in no module: a call through a null or wrong function pointer (CSCALLBACK gives 0 for a code it does not know)
RETURN

FUNCTION Found( cPage )
RETURN 1
