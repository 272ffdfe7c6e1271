#include "dll.ch"

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   IF nCsx == 0
      ? "csx.dll was not loaded: is it beside the program or on the PATH?"
      QUIT
   ENDIF
   ? WORDOF( -2 )    // 65534: the csx functions are registered
RETURN
