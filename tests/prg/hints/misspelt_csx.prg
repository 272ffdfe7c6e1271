// A csx function misspelt: the loaded csx.dll's names are known.
#include "dll.ch"
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" ), aDesc := CSINIT( 1 )
   CSSTUCT( aDesc, 7 )  // error: unknown function CSSTUCT(); did you mean CSSTRUCT()?
   DllUnload( nCsx )
RETURN
