// >> recipe
#include "dll.ch"
#include "csx.ch"

// BOOL GetComputerNameA( LPSTR lpBuffer, LPDWORD nSize );

PROCEDURE ShowComputerName()
   // >> variables
   LOCAL cName := Space( 64 ), nSize := 64, aArgs, cArgs, nOk
   aArgs := CSINIT( 2 )
   CSSTRUCT( aArgs, @cName )         // the address of a 64-byte copy of cName
   CSSTRUCT( aArgs, @nSize )         // the address of a value cell holding 64
   // << variables
   // >> pointers
   cArgs := CSACCESS( aArgs )        // two addresses
   nOk := DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetComputerNameA", ;
                   CSEXPOINTER( cArgs, 1 ), CSEXPOINTER( cArgs, 5 ) )
   // << pointers
   // >> extract
   cName := CSEXTRACT( aArgs )       // the whole 64-byte copy: assign it, csx never writes cName
   nSize := CSEXTRACT( aArgs )       // what GetComputerNameA wrote: the name's length
   // << extract
   IF LOGICOF( nOk )
      // >> extract
      ? "Computer", Left( cName, nSize )
      // << extract
   ENDIF
RETURN
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   ShowComputerName()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
