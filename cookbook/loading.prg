#include "dll.ch"
#include "csx.ch"

STATIC snCsx := 0

PROCEDURE Main()
   snCsx := DllLoad( "csx.dll" )             // registers twelve operations
   IF snCsx == 0
      ? "csx.dll cannot be loaded"
      QUIT
   ENDIF
   ? Len( CSINIT( 2 ) )                      // -> 3: a header row and two member rows
   ? CSCALLBACK( "", CSX_CB_ULONG1 )         // -> 0: declared, and no callback function yet
   // ... the program ...
   DllUnload( snCsx )
RETURN

FUNCTION CSCALLBACK( cFunction, nCode )      // declared once, for the whole program
RETURN DllCall( snCsx, DLL_XPPCALL, "CSCALLBACK", cFunction, nCode )
