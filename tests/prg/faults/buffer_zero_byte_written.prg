// DllCall's own buffer: one byte too many, over its zero byte, is found
// when the call returns.
#include "dll.ch"

PROCEDURE Main()
   LOCAL cBuffer := Space( 4 )
   DllCall( "MSVCRT.DLL", DLL_CDECL, "memset", @cBuffer, 65, 5 )  // error: DllCall(): memset wrote past the end of @cBuffer (4 bytes)
RETURN
