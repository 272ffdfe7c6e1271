// >> recipe
#include "dll.ch"
#include "csx.ch"

// extern char **_environ;          // "NAME=value" strings, then a NULL pointer
// char ***__p__environ( void );    // in msvcrt.dll: the address of _environ

FUNCTION Environment()
   // >> walk
   LOCAL nEnv, aEntries := {}        // a code block sees the LOCALs of its function
   // >> dereference
   nEnv := CSDEREFERENCE( DllCall( "MSVCRT.DLL", DLL_CDECL, "__p__environ" ) )   // the array
   // << dereference
   CSEVALPTRARRAY( U2Bin( nEnv ), 1, {|n| AAdd( aEntries, STRINGOF( n ) ) } )
   // << walk
RETURN aEntries
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   LOCAL aEntries := Environment()
   ? Len( aEntries )
   ? AScan( aEntries, {|c| c == "CSX_COOKBOOK=csx" } ) > 0   // set by the test
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
