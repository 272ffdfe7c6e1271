// >> recipe
#include "dll.ch"
#include "csx.ch"

// BOOL EnumSystemCodePagesA( CODEPAGE_ENUMPROCA lpCodePageEnumProc, DWORD dwFlags );
// BOOL CALLBACK EnumCodePagesProc( LPSTR lpCodePageString );   // TRUE: go on, FALSE: stop

// >> setup
#define CP_INSTALLED   1

// << setup
// >> callback
STATIC saCodePages := {}                 // STATIC: a LOCAL of FirstCodePages would not
STATIC snWanted := 0                     // be visible in CodePageFound

// << callback
FUNCTION FirstCodePages( nWanted )
   LOCAL nProc
   saCodePages := {}
   snWanted := nWanted
   // >> setup
   nProc := CSCALLBACK( "CodePageFound", CSX_CB_ULONG1 )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "EnumSystemCodePagesA", nProc, CP_INSTALLED )
   CSCALLBACK( "", CSX_CB_ULONG1 )       // done: no callback function on this thread
   // << setup
RETURN saCodePages                       // FirstCodePages( 3 ) -> three numbers

// >> callback
FUNCTION CodePageFound( nString )        // called by C, through the trampoline
   AAdd( saCodePages, Val( STRINGOF( nString ) ) )
RETURN IIf( Len( saCodePages ) < snWanted, 1, 0 )   // 0 (FALSE): stop enumerating
// << callback
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   AEval( FirstCodePages( 3 ), {|n| QOut( n ) } )
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
