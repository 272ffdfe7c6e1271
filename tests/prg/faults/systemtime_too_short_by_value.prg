// The same image passed by value: C gets a copy, which is guarded as well.
#include "dll.ch"

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" ), aTime := CSINIT( 2 )
   CSSTRUCT( aTime, 0 )
   CSSTRUCT( aTime, 0 )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetLocalTime", CSACCESS( aTime ) )  // error: DllCall(): GetLocalTime wrote past the end of argument 4 (8 bytes)
RETURN
