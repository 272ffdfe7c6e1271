// The csx demo: what an Xbase++ application does with csx.dll, run by the
// project's interpreter on the stand-in runtime (bash scripts/demo.sh). Each
// step prints what it got; the cookbook test holds every line against what
// the same Win32 calls give C.
#include "dll.ch"
#include "csx.ch"

#define CP_INSTALLED   1

STATIC saCodePages := {}

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   IF nCsx == 0
      ? "csx.dll cannot be loaded"
      QUIT
   ENDIF
   ? "csx demo, on the stand-in Xbase++ runtime (XPPRT1.dll built from standin/), not Xbase++"
   LocalTime()
   ComputerName()
   CodePages()
   Environment()
   DllUnload( nCsx )
RETURN

// 1. A structure a C function fills: SYSTEMTIME, 8 WORDs in 4 members.
PROCEDURE LocalTime()
   LOCAL aTime := CSINIT( 4 ), cTime, aWords := {}, i, n
   FOR i := 1 TO 4
      CSSTRUCT( aTime, 0 )
   NEXT
   cTime := CSACCESS( aTime )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetLocalTime", @cTime )
   ? "1. GetLocalTime filled", Hex( cTime )
   FOR i := 1 TO 4
      n := IIf( i == 1, CSEXTRACT( aTime, cTime ), CSEXTRACT( aTime ) )
      AAdd( aWords, WORDOF( n ) )
      AAdd( aWords, WORDOF( Int( ( n - WORDOF( n ) ) / 65536 ) ) )
   NEXT
   ? "   year", aWords[ 1 ], "month", aWords[ 2 ], "day", aWords[ 4 ], ;
     "time", aWords[ 5 ], aWords[ 6 ]
RETURN

// 2. Variables passed by reference: a string copy and a value cell.
PROCEDURE ComputerName()
   LOCAL cName := Space( 64 ), nSize := 64, aArgs := CSINIT( 2 ), cArgs, nOk
   CSSTRUCT( aArgs, @cName )
   CSSTRUCT( aArgs, @nSize )
   cArgs := CSACCESS( aArgs )
   nOk := DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetComputerNameA", ;
                   CSEXPOINTER( cArgs, 1 ), CSEXPOINTER( cArgs, 5 ) )
   ? "2. GetComputerNameA", LOGICOF( nOk ), STRINGOF( CSEXPOINTER( cArgs, 1 ) ), ;
     CSDEREFERENCE( CSEXPOINTER( cArgs, 5 ) )
   cName := CSEXTRACT( aArgs )
   nSize := CSEXTRACT( aArgs )
   ? "   cName", Left( cName, nSize ), "nSize", nSize, "copy", Len( cName ), "bytes"
RETURN

// 3. A callback: every installed code page.
PROCEDURE CodePages()
   LOCAL nOk
   saCodePages := {}
   nOk := DllCall( "KERNEL32.DLL", DLL_STDCALL, "EnumSystemCodePagesA", ;
                   CSCALLBACK( "CodePageFound", CSX_CB_ULONG1 ), CP_INSTALLED )
   CSCALLBACK( "", CSX_CB_ULONG1 )
   ? "3. EnumSystemCodePagesA", LOGICOF( nOk ), Len( saCodePages ), "code pages,", ;
     "437:", AScan( saCodePages, 437 ) > 0, "1252:", AScan( saCodePages, 1252 ) > 0
RETURN

FUNCTION CodePageFound( nString )
   AAdd( saCodePages, Val( STRINGOF( nString ) ) )
RETURN 1

// 4. A pointer array: the C runtime's environment, and the readers on it.
PROCEDURE Environment()
   LOCAL nVar, nEnv, aEntries := {}, aPointers := {}, nAt
   DllCall( "MSVCRT.DLL", DLL_CDECL, "_putenv", "CSX_DEMO=csx" )
   nVar := DllCall( "MSVCRT.DLL", DLL_CDECL, "__p__environ" )
   nEnv := CSDEREFERENCE( nVar )
   CSEVALPTRARRAY( U2Bin( nEnv ), 1, {|n| AAdd( aPointers, n ), AAdd( aEntries, STRINGOF( n ) ) } )
   nAt := AScan( aEntries, {|c| c == "CSX_DEMO=csx" } )
   ? "4. _environ", Len( aEntries ), "entries, CSX_DEMO=csx among them:", nAt > 0
   IF nAt > 0
      ? "   STRINGOF( nEntry, 8 )", STRINGOF( aPointers[ nAt ], 8 ), ;
        "BYTEOF", BYTEOF( CSDEREFERENCE( aPointers[ nAt ] ) ), ;
        "WORDOF", WORDOF( CSDEREFERENCE( aPointers[ nAt ] ) )
   ENDIF
RETURN

FUNCTION Hex( cBytes )                    // the bytes in hex, two digits each
   LOCAL cHex := "", i, n
   FOR i := 1 TO Len( cBytes )
      n := Asc( SubStr( cBytes, i, 1 ) )
      cHex += SubStr( "0123456789abcdef", Int( n / 16 ) + 1, 1 ) + ;
              SubStr( "0123456789abcdef", n % 16 + 1, 1 )
   NEXT
RETURN cHex

FUNCTION CSCALLBACK( cFunction, nCode )
RETURN DllCall( "csx.dll", DLL_XPPCALL, "CSCALLBACK", cFunction, nCode )
