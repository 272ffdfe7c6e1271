// CSCALLBACK is exported, not registered: the program declares the wrapper.
#include "dll.ch"
#include "csx.ch"
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   ? CSCALLBACK( "Found", CSX_CB_ULONG1 )  // error: unknown function CSCALLBACK(): csx.dll exports it but does not register it, so the program declares it: FUNCTION CSCALLBACK( cFunction, nCode ) returning DllCall( nCsx, DLL_XPPCALL, "CSCALLBACK", cFunction, nCode ), nCsx csx.dll's handle, as docs/callbacks.md shows under "Declaring CSCALLBACK" (cookbook/recipe.ch declares it so)
   DllUnload( nCsx )
RETURN
