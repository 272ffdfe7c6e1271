// One byte too many lands on the copy's zero byte, before the guard page:
// the runtime finds it when CSEXTRACT gives the copy back.
#include "dll.ch"

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" ), aText := CSINIT( 1 ), cText := Space( 4 ), cImage
   CSSTRUCT( aText, @cText )
   cImage := CSACCESS( aText )
   DllCall( "MSVCRT.DLL", DLL_CDECL, "memset", CSEXPOINTER( cImage, 1 ), 65, 5 )
   ? "memset returned"  // expect: memset returned
   CSEXTRACT( aText, cImage )  // error: CSEXTRACT(): the runtime recorded a fault: __conUnlockC: the string copy of member 1 of aText was written past its 4 bytes
RETURN
