// A numeric member by reference is a value cell of 4 bytes; GetSystemTime
// writes a SYSTEMTIME of 16.
#include "dll.ch"

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" ), aTime := CSINIT( 1 ), nTime := 0, cImage
   CSSTRUCT( aTime, @nTime )
   cImage := CSACCESS( aTime )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetSystemTime", CSEXPOINTER( cImage, 1 ) )  // error: DllCall(): GetSystemTime wrote past the end of the value cell of member 1 of aTime (4 bytes)
RETURN
