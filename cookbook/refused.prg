// >> recipe
#include "dll.ch"
#include "csx.ch"

// typedef struct { LONG left; LONG top; LONG right; LONG bottom; } RECT;
// BOOL PtInRect( const RECT *lprc, POINT pt );    // pt travels as two LONGs, x and y

PROCEDURE RefusedCalls()
   LOCAL aRect, cBefore
   aRect := CSINIT( 4 )
   CSSTRUCT( aRect, 0 )                     // left
   CSSTRUCT( aRect, 0 )                     // top
   ? CSEXTRACT( aRect )                     // -> NIL: not full yet, nothing taken
   cBefore := CSACCESS( aRect )
   ? CSSTRUCT( aRect, Date() )              // -> .F.: a date makes no member
   ? CSACCESS( aRect ) == cBefore           // -> .T.: a refused call changes nothing
   // >> full
   CSSTRUCT( aRect, 100 )                   // right
   CSSTRUCT( aRect, 50 )                    // bottom
   ? CSSTRUCT( aRect, 1 )                   // -> .F.: the descriptor is full
   // << full
   ? CSCALLBACK( "PointFound", 999 )        // -> 0: no such callback code
   CSCALLBACK( "", CSX_CB_ULONG1 )          // 999 still recorded the name: clear it
   ? LOGICOF( DllCall( "USER32.DLL", DLL_STDCALL, "PtInRect", CSACCESS( aRect ), 10, 20 ) )
RETURN                                      // -> .T.: (10, 20) lies in the rectangle
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   RefusedCalls()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
