// >> recipe
#include "dll.ch"
#include "csx.ch"

// typedef struct { UINT style; WNDPROC lpfnWndProc; int cbClsExtra; int cbWndExtra;
//                  HINSTANCE hInstance; HICON hIcon; HCURSOR hCursor; HBRUSH hbrBackground;
//                  LPCSTR lpszMenuName; LPCSTR lpszClassName; } WNDCLASSA;
// LRESULT CALLBACK WindowProc( HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam );

#define HWND_MESSAGE   -3
#define WM_SETTEXT     12
#define WM_APP         32768

PROCEDURE MessageWindow()
   LOCAL cClass := "CsxCookbookWindow", aClass, nProc, nInstance, nWnd, nSum, nLength, i
   LOCAL cText := Space( 32 )
   nProc := CSCALLBACK( "CookbookWndProc", CSX_CB_ULONG4 )     // code 404
   IF nProc > 2147483647
      nProc -= 4294967296                                       // CSSTRUCT takes it signed
   ENDIF
   nInstance := DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetModuleHandleA", 0 )
   aClass := CSINIT( 10 )
   CSSTRUCT( aClass, 0 )                        // style
   CSSTRUCT( aClass, nProc )                    // lpfnWndProc
   CSSTRUCT( aClass, 0 )                        // cbClsExtra
   CSSTRUCT( aClass, 0 )                        // cbWndExtra
   CSSTRUCT( aClass, nInstance )                // hInstance
   CSSTRUCT( aClass, 0 )                        // hIcon
   CSSTRUCT( aClass, 0 )                        // hCursor
   CSSTRUCT( aClass, 0 )                        // hbrBackground
   CSSTRUCT( aClass, 0 )                        // lpszMenuName
   CSSTRUCT( aClass, @cClass )                  // lpszClassName: the address of a copy
   DllCall( "USER32.DLL", DLL_STDCALL, "RegisterClassA", CSACCESS( aClass ) )
   nWnd := DllCall( "USER32.DLL", DLL_STDCALL, "CreateWindowExA", 0, cClass, "", 0, ;
                    0, 0, 0, 0, HWND_MESSAGE, 0, nInstance, 0 )
   nSum := DllCall( "USER32.DLL", DLL_STDCALL, "SendMessageA", nWnd, WM_APP, 2, 3 )   // -> 5
   DllCall( "USER32.DLL", DLL_STDCALL, "SendMessageA", nWnd, WM_SETTEXT, 0, "csx" )
   nLength := DllCall( "USER32.DLL", DLL_STDCALL, "GetWindowTextA", nWnd, @cText, Len( cText ) )
   DllCall( "USER32.DLL", DLL_STDCALL, "DestroyWindow", nWnd )
   DllCall( "USER32.DLL", DLL_STDCALL, "UnregisterClassA", cClass, nInstance )
   FOR i := 1 TO 10
      CSEXTRACT( aClass )                       // the last gives the class name's copy back
   NEXT
   CSCALLBACK( "", CSX_CB_ULONG4 )
   ? nSum, Left( cText, nLength )               // -> 5 csx
RETURN

FUNCTION CookbookWndProc( nWnd, nMsg, nWParam, nLParam )
   IF nMsg == WM_APP
      RETURN nWParam + nLParam                  // handled here
   ENDIF
RETURN DllCall( "USER32.DLL", DLL_STDCALL, "DefWindowProcA", nWnd, nMsg, nWParam, nLParam )
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   MessageWindow()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
