#include "dll.ch"
#include "csx.ch"

// BOOL EnumSystemCodePagesA( CODEPAGE_ENUMPROCA lpCodePageEnumProc, DWORD dwFlags );

#define CP_INSTALLED   1

STATIC snCsx := 0
STATIC saPages := {}

PROCEDURE Main()
   LOCAL nPage, nTotal := 0
   snCsx := DllLoad( "csx.dll" )
   IF snCsx == 0
      ? "csx.dll was not loaded"
      QUIT
   ENDIF
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "EnumSystemCodePagesA", ;
            CSCALLBACK( "PageFound", CSX_CB_ULONG1 ), CP_INSTALLED )
   CSCALLBACK( "", CSX_CB_ULONG1 )
   FOR nPage := 1 TO Len( saPages )          // the work, after C has returned
      nTotal += Val( saPages[ nPage ] )
   NEXT
   ? Len( saPages ) > 0, nTotal > 0          // -> .T. .T.
   DllUnload( snCsx )
RETURN

// Only what cannot fail: keep the string, tell C to go on.
FUNCTION PageFound( nString )
   AAdd( saPages, STRINGOF( nString ) )
RETURN 1

FUNCTION CSCALLBACK( cFunction, nCode )
RETURN DllCall( snCsx, DLL_XPPCALL, "CSCALLBACK", cFunction, nCode )
