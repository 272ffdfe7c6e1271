#include "dll.ch"
#include "csx.ch"

// LRESULT CallWindowProcA( WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam );
// calls lpPrevWndFunc( hWnd, Msg, wParam, lParam ) and gives back what it returned.

STATIC snCsx := 0
STATIC saGot := {}
STATIC snAnswer := 0

PROCEDURE Main()
   LOCAL nCommand
   snCsx := DllLoad( "csx.dll" )
   IF snCsx == 0
      ? "csx.dll was not loaded"
      QUIT
   ENDIF
   // >> arguments
   CallBack( 0, 7, -1 )                        // Msg 7, wParam 0xFFFFFFFF
   ? Int( saGot[ 2 ] ), Str( saGot[ 3 ], 10 )  // -> 7 4294967295: unsigned, floating numerics
   // << arguments
   // >> results
   ? CallBack( 2 ** 32 + 5, 0, 0 )             // -> 5: the low 32 bits
   ? CallBack( 2 ** 63 - 2 ** 10, 0, 0 )       // -> -1024: just below 2^63, low 32 bits 0xFFFFFC00
   ? CallBack( 2 ** 63, 0, 0 )                 // -> 0: 2^63 or more
   ? CallBack( -( 2 ** 64 ), 0, 0 )            // -> 0
   // << results
   // >> readers
   nCommand := DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetCommandLineA" )
   ? WORDOF( 2 ** 32 + 5 ), WORDOF( 2 ** 63 ), BYTEOF( -( 2 ** 63 ) )   // -> 5 0 0
   ? Len( STRINGOF( nCommand, 2 ** 32 + 3 ) )   // -> 3
   ? Len( STRINGOF( nCommand, 2 ** 64 + 3 ) )   // -> 0: 2^64 + 3 is 2^64 as a double
   // << readers
   CSCALLBACK( "", CSX_CB_ULONG4 )
   DllUnload( snCsx )
RETURN

// >> functions
// What C gets back when the callback returns nAnswer: CallWindowProcA hands
// its result on, read by DllCall as a signed 32-bit number.
FUNCTION CallBack( nAnswer, nMsg, nWParam )
   snAnswer := nAnswer
RETURN DllCall( "USER32.DLL", DLL_STDCALL, "CallWindowProcA", ;
                CSCALLBACK( "Answer", CSX_CB_ULONG4 ), 0, nMsg, nWParam, 0 )

FUNCTION Answer( nWnd, nMsg, nWParam, nLParam )   // four DWORDs: code 404
   saGot := { nWnd, nMsg, nWParam, nLParam }
RETURN snAnswer
// << functions

FUNCTION CSCALLBACK( cFunction, nCode )
RETURN DllCall( snCsx, DLL_XPPCALL, "CSCALLBACK", cFunction, nCode )
