#include "dll.ch"

PROCEDURE Main()
   IF DllLoad( "csx.dll" ) == 0
      ? "csx.dll was not loaded"
      QUIT
   ENDIF
   ? "Reading address 16"
   ? STRINGOF( 16 )              // no memory there: the program stops in this call
   ? "never printed"
RETURN
