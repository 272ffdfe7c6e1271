// >> recipe
#include "dll.ch"
#include "csx.ch"

// typedef struct { BOOL fIcon; DWORD xHotspot; DWORD yHotspot;
//                  HBITMAP hbmMask; HBITMAP hbmColor; } ICONINFO;
// HICON CreateIconIndirect( ICONINFO *piconinfo );
// BOOL GetIconInfo( HICON hIcon, ICONINFO *piconinfo );

PROCEDURE CursorRoundTrip()
   LOCAL nMask, aInfo, nCursor, aBack, cBack, lIcon, nX, nY
   nMask := DllCall( "GDI32.DLL", DLL_STDCALL, "CreateBitmap", 16, 32, 1, 1, 0 )
   aInfo := CSINIT( 5 )
   CSSTRUCT( aInfo, .F. )            // fIcon: .F. asks for a cursor
   CSSTRUCT( aInfo, 3 )              // xHotspot
   CSSTRUCT( aInfo, 5 )              // yHotspot
   CSSTRUCT( aInfo, nMask )          // hbmMask: AND and XOR masks of a monochrome cursor
   CSSTRUCT( aInfo, 0 )              // hbmColor: none
   nCursor := DllCall( "USER32.DLL", DLL_STDCALL, "CreateIconIndirect", CSACCESS( aInfo ) )

   aBack := CSINIT( 5 )              // the same layout, for C to fill
   CSSTRUCT( aBack, .T. )
   CSSTRUCT( aBack, 0 )
   CSSTRUCT( aBack, 0 )
   CSSTRUCT( aBack, 0 )
   CSSTRUCT( aBack, 0 )
   cBack := CSACCESS( aBack )
   DllCall( "USER32.DLL", DLL_STDCALL, "GetIconInfo", nCursor, @cBack )
   lIcon := CSEXTRACT( aBack, cBack )   // -> .F.: C wrote 0 over the .T.
   nX    := CSEXTRACT( aBack )          // -> 3
   nY    := CSEXTRACT( aBack )          // -> 5
   DllCall( "GDI32.DLL", DLL_STDCALL, "DeleteObject", CSEXTRACT( aBack ) )   // GetIconInfo's
   DllCall( "GDI32.DLL", DLL_STDCALL, "DeleteObject", CSEXTRACT( aBack ) )   // bitmap copies
   DllCall( "USER32.DLL", DLL_STDCALL, "DestroyCursor", nCursor )
   DllCall( "GDI32.DLL", DLL_STDCALL, "DeleteObject", nMask )
   ? lIcon, nX, nY
RETURN
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   CursorRoundTrip()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
