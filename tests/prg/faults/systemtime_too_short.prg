// SYSTEMTIME is 16 bytes; a descriptor of two DWORDs makes an image of 8.
#include "dll.ch"

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" ), aTime := CSINIT( 2 ), cTime
   CSSTRUCT( aTime, 0 )
   CSSTRUCT( aTime, 0 )
   cTime := CSACCESS( aTime )
   ? Len( cTime )  // expect:          8
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetLocalTime", @cTime )  // error: DllCall(): GetLocalTime wrote past the end of @cTime (8 bytes)
   ? "never printed"
RETURN
