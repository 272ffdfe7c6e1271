// >> recipe
#include "dll.ch"
#include "csx.ch"

// BOOL LineDDA( int xStart, int yStart, int xEnd, int yEnd, LINEDDAPROC lpProc, LPARAM data );
// VOID CALLBACK LineDDAProc( int x, int y, LPARAM data );
// Coordinates that fit 16 bits, and a string as data, make it a
// SHORT CALLBACK f( SHORT, SHORT, LPCSTR ): CSX_CB_SHORT3.

STATIC saPoints := {}

FUNCTION PointsOnLine( nX1, nY1, nX2, nY2 )
   saPoints := {}
   DllCall( "GDI32.DLL", DLL_STDCALL, "LineDDA", nX1, nY1, nX2, nY2, ;
            CSCALLBACK( "PointOnLine", CSX_CB_SHORT3 ), "dda" )   // data: the string's address
   CSCALLBACK( "", CSX_CB_SHORT3 )
RETURN saPoints          // PointsOnLine( -2, 1, 2, -1 ) -> {{-2, 1, "dda"}, ...}, 4 points

FUNCTION PointOnLine( nX, nY, cData )    // nX, nY signed; cData the text, copied
   AAdd( saPoints, { nX, nY, cData } )
RETURN 0
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   AEval( PointsOnLine( -2, 1, 2, -1 ), {|a| QOut( a[ 1 ], a[ 2 ], a[ 3 ] ) } )
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
