// A string member by reference is a string copy of 4 bytes; C is told 64.
#include "dll.ch"

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" ), aDir := CSINIT( 1 ), cDir := Space( 4 ), cImage
   CSSTRUCT( aDir, @cDir )
   cImage := CSACCESS( aDir )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetSystemDirectoryA", CSEXPOINTER( cImage, 1 ), 64 )  // error: DllCall(): GetSystemDirectoryA wrote past the end of the string copy of member 1 of aDir (4 bytes)
RETURN
