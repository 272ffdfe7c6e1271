#include "dll.ch"
#include "csx.ch"

// BOOL EnumSystemCodePagesA( CODEPAGE_ENUMPROCA lpCodePageEnumProc, DWORD dwFlags );

#define CP_INSTALLED   1

STATIC snCsx := 0
STATIC snCalls := 0

PROCEDURE Main()
   snCsx := DllLoad( "csx.dll" )
   IF snCsx == 0
      ? "csx.dll was not loaded"
      QUIT
   ENDIF
   ? Enumerate( "CodePageCounted" )          // -> .T.: the callback came
   ? Enumerate( "CodePageCountd" )           // -> .F.: no function of that name
   CSCALLBACK( "", CSX_CB_ULONG1 )
   DllUnload( snCsx )
RETURN

// Whether C called the function named cFunction back.
FUNCTION Enumerate( cFunction )
   LOCAL nProc
   snCalls := 0
   nProc := CSCALLBACK( cFunction, CSX_CB_ULONG1 )
   IF nProc == 0
      ? "CSCALLBACK refused: check the code and the name"
      RETURN .F.
   ENDIF
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "EnumSystemCodePagesA", nProc, CP_INSTALLED )
RETURN snCalls > 0

FUNCTION CodePageCounted( nString )
   snCalls++
RETURN 1                                     // TRUE: go on

FUNCTION CSCALLBACK( cFunction, nCode )
RETURN DllCall( snCsx, DLL_XPPCALL, "CSCALLBACK", cFunction, nCode )
