#include "dll.ch"

STATIC snCsx := 0

PROCEDURE Main()
   snCsx := DllLoad( "csx.dll" )
   IF snCsx == 0
      ? "csx.dll was not loaded"
      QUIT
   ENDIF
   ? WORDOF( -2 )                          // 65534: the functions are registered
RETURN
