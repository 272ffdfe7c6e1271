// >> recipe
#include "dll.ch"
#include "csx.ch"

// BOOL EnumChildWindows( HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam );
// BOOL CALLBACK EnumChildProc( HWND hwnd, LPARAM lParam );

#define HWND_MESSAGE   -3
#define GA_PARENT      1

// >> callback
STATIC saFound := {}

// << callback
PROCEDURE FindMessageWindows()
   LOCAL aWnd := {}, aText := { "one", "two", "three" }, nParent, i
   FOR i := 1 TO Len( aText )
      AAdd( aWnd, DllCall( "USER32.DLL", DLL_STDCALL, "CreateWindowExA", 0, "STATIC", ;
                           aText[ i ], 0, 0, 0, 0, 0, HWND_MESSAGE, 0, 0, 0 ) )
   NEXT
   nParent := DllCall( "USER32.DLL", DLL_STDCALL, "GetAncestor", aWnd[ 1 ], GA_PARENT )
   saFound := {}
   // >> enumerate
   DllCall( "USER32.DLL", DLL_STDCALL, "EnumChildWindows", nParent, ;
            CSCALLBACK( "ChildFound", CSX_CB_ULONG2 ), 7 )
   // << enumerate
   CSCALLBACK( "", CSX_CB_ULONG2 )
   AEval( aWnd, {|n| DllCall( "USER32.DLL", DLL_STDCALL, "DestroyWindow", n ) } )
   ? Len( saFound ), "message-only windows"
RETURN

// >> callback
FUNCTION ChildFound( nWnd, nParam )      // two arguments: code 402
   LOCAL cText := Space( 32 ), nLength
   nLength := DllCall( "USER32.DLL", DLL_STDCALL, "GetWindowTextA", nWnd, @cText, Len( cText ) )
   AAdd( saFound, { nWnd, Left( cText, nLength ), nParam } )   // nParam: the 7 given above
RETURN 1                                 // TRUE: go on
// << callback
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   FindMessageWindows()
   AEval( saFound, {|a| QOut( a[ 2 ], a[ 3 ] ) } )   // text and nParam
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
