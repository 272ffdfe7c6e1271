#include "dll.ch"
#include "csx.ch"

STATIC snCsx := 0

PROCEDURE Main()
   LOCAL aPoint
   snCsx := DllLoad( "csx.dll" )
   IF snCsx == 0
      ? "csx.dll was not loaded"
      QUIT
   ENDIF
   ? CSINIT( -1 )                       // -> NIL: a negative count
   aPoint := CSINIT( 2 )
   ? CSSTRUCT( aPoint, 10 )             // -> .T.
   ? CSEXTRACT( aPoint )                // -> NIL: the descriptor is not full yet
   ? CSSTRUCT( aPoint, Date() )         // -> .F.: a date is no member
   ? CSSTRUCT( aPoint, 20 )             // -> .T.
   ? CSSTRUCT( aPoint, 30 )             // -> .F.: the descriptor is full
   ? CSEXTRACT( aPoint )                // -> 10
   ? CSEXTRACT( aPoint )                // -> 20
   ? CSEXTRACT( aPoint )                // -> NIL: every member is out
   ? STRINGOF( "4096" )                 // -> NIL: an address is a number
   ? CSCALLBACK( "Found", 999 )         // -> 0: no such callback code
   ? CSCALLBACK( "", CSX_CB_ULONG1 )    // -> 0: no name; the thread's name is cleared
   DllUnload( snCsx )
RETURN

FUNCTION CSCALLBACK( cFunction, nCode )
RETURN DllCall( snCsx, DLL_XPPCALL, "CSCALLBACK", cFunction, nCode )
