// >> recipe
#include "dll.ch"
#include "csx.ch"

// UINT_PTR SetTimer( HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc );
// VOID CALLBACK TimerProc( HWND hwnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime );

#define WM_TIMER   275

STATIC snTicks := 0                      // STATIC: the callback function sees it

PROCEDURE TickThreeTimes()
   LOCAL nTimer, cMsg := Space( 28 )     // MSG: 28 bytes
   snTicks := 0
   nTimer := DllCall( "USER32.DLL", DLL_STDCALL, "SetTimer", 0, 0, 10, ;
                      CSCALLBACK( "TimerTick", CSX_CB_ULONG4 ) )
   DO WHILE DllCall( "USER32.DLL", DLL_STDCALL, "GetMessageA", @cMsg, 0, 0, 0 ) > 0
      DllCall( "USER32.DLL", DLL_STDCALL, "DispatchMessageA", cMsg )   // calls TimerTick
   ENDDO
   CSCALLBACK( "", CSX_CB_ULONG4 )
   ? snTicks, "ticks of timer", nTimer   // -> 3
RETURN

FUNCTION TimerTick( nWnd, nMsg, nId, nTime )
   IF nMsg == WM_TIMER
      snTicks++
      IF snTicks == 3
         DllCall( "USER32.DLL", DLL_STDCALL, "KillTimer", 0, nId )
         DllCall( "USER32.DLL", DLL_STDCALL, "PostQuitMessage", 0 )   // ends the loop
      ENDIF
   ENDIF
RETURN 0
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   TickThreeTimes()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
