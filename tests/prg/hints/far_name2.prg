// Three edits from CSSTRUCT: another name, not a slip of it.
#include "dll.ch"
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   CSTRUK( 1 )  // error: unknown function CSTRUK()
   DllUnload( nCsx )
RETURN
