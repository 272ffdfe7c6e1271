// A callback FUNCTION that ends without RETURN gives C NIL, which C gets as
// 0: the enumeration stops after its first code page. Said once, however
// often C calls it; not when the program calls it, nor for a PROCEDURE,
// which gives C nothing by design, nor for a FUNCTION that returns.
#include "dll.ch"
#include "csx.ch"
STATIC snCsx := 0, snCalls := 0

PROCEDURE Main()
   snCsx := DllLoad( "csx.dll" )
   ? Enumerate( "Forgotten" ), snCalls  // expect:          1          1
   ? Enumerate( "Forgotten" ), snCalls  // expect:          1          2
   ? Enumerate( "Nothing" ), snCalls    // expect:          1          3
   ? Enumerate( "Stop" ), snCalls       // expect:          1          4
   ? Forgotten( 0 ), snCalls            // expect: NIL          5
   DllUnload( snCsx )
RETURN

STATIC FUNCTION Enumerate( cCallback )
   LOCAL nProc := CSCALLBACK( cCallback, CSX_CB_ULONG1 ), nDone
   nDone := DllCall( "kernel32.dll", DLL_STDCALL, "EnumSystemCodePagesA", nProc, 1 )
   CSCALLBACK( "", CSX_CB_ULONG1 )
RETURN nDone

FUNCTION Forgotten( nString )  // warning: FUNCTION Forgotten() ended without RETURN when C called it, so C got 0: end it with RETURN and the value C wants (a callback that gives C nothing is a PROCEDURE)
   snCalls++

PROCEDURE Nothing( nString )
   snCalls++
RETURN

FUNCTION Stop( nString )
   snCalls++
RETURN 0

FUNCTION CSCALLBACK( cFunction, nCode )
RETURN DllCall( snCsx, DLL_XPPCALL, "CSCALLBACK", cFunction, nCode )
