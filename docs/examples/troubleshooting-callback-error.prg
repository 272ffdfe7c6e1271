#include "dll.ch"
#include "csx.ch"

// BOOL EnumSystemCodePagesA( CODEPAGE_ENUMPROCA lpCodePageEnumProc, DWORD dwFlags );

#define CP_INSTALLED   1

STATIC snCsx := 0
STATIC saPages := {}

PROCEDURE Main()
   snCsx := DllLoad( "csx.dll" )
   IF snCsx == 0
      ? "csx.dll was not loaded"
      QUIT
   ENDIF
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "EnumSystemCodePagesA", ;
            CSCALLBACK( "PageWithError", CSX_CB_ULONG1 ), CP_INSTALLED )
   CSCALLBACK( "", CSX_CB_ULONG1 )
   ? Len( saPages )
   DllUnload( snCsx )
RETURN

FUNCTION PageWithError( nString )
   AAdd( saPages, STRINGOF( nString ) + 1 )    // a run-time error: a string plus a number
RETURN 1

FUNCTION CSCALLBACK( cFunction, nCode )
RETURN DllCall( snCsx, DLL_XPPCALL, "CSCALLBACK", cFunction, nCode )
