// csx.ch against the library: each constant of the header beside what
// csx.dll itself does with it. The cookbook test compares both columns with
// the library's own values (structs/descriptor.h, runtime/xpprt1.h), and the
// codes passed to Codes() with the tests' list (tests/support/codes.h), in
// its order; a test of test_callbacks holds csx.ch's codes to the same list.
#include "dll.ch"
#include "csx.ch"

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" ), aDesc, nNumber := 7, lFlag := .T., cText := "ab"
   aDesc := CSINIT( 5 )
   CSSTRUCT( aDesc, 1 )
   CSSTRUCT( aDesc, .T. )
   CSSTRUCT( aDesc, "abc" )
   CSSTRUCT( aDesc, @nNumber )
   CSSTRUCT( aDesc, @cText )
   ? "CSX_TYPE_NUMERIC", CSX_TYPE_NUMERIC, aDesc[ 2 ][ CSX_FLAGS ]
   ? "CSX_TYPE_LOGICAL", CSX_TYPE_LOGICAL, aDesc[ 3 ][ CSX_FLAGS ]
   ? "CSX_TYPE_CHARACTER", CSX_TYPE_CHARACTER, aDesc[ 4 ][ CSX_FLAGS ]
   ? "CSX_MEMBER_CELL", CSX_MEMBER_CELL, aDesc[ 5 ][ CSX_FLAGS ] - CSX_TYPE_NUMERIC
   ? "CSX_MEMBER_COPY", CSX_MEMBER_COPY, aDesc[ 6 ][ CSX_FLAGS ] - CSX_TYPE_CHARACTER
   ? "CSX_TYPE_ARRAY", CSX_TYPE_ARRAY, CSSTRUCT( CSINIT( 1 ), {} )
   ? "CSX_POINTER_SIZE", CSX_POINTER_SIZE, aDesc[ 5 ][ CSX_LENGTH ]
   ? "CSX_FLAGS", CSX_FLAGS, aDesc[ 2 ][ CSX_FLAGS ]
   ? "CSX_LENGTH", CSX_LENGTH, aDesc[ 4 ][ CSX_LENGTH ]
   ? "CSX_HOLDER", CSX_HOLDER, aDesc[ 2 ][ CSX_HOLDER ], aDesc[ 5 ][ CSX_HOLDER ] != 0
   ? "CSX_HEADER", CSX_HEADER, CSX_IMAGE, Len( aDesc[ CSX_HEADER ][ CSX_IMAGE ] )
   ? "CSX_ROWCOUNTER", CSX_ROWCOUNTER, aDesc[ CSX_HEADER ][ CSX_ROWCOUNTER ]
   Codes( { CSX_CB_LONG4, CSX_CB_SHORT3, CSX_CB_ULONG1, CSX_CB_ULONG2, CSX_CB_ULONG3, ;
            CSX_CB_ULONG4, CSX_CB_ULONG5, CSX_CB_ULONG6, CSX_CB_ULONG7, CSX_CB_ULONG8, ;
            CSX_CB_ULONG9, CSX_CB_ULONG10 } )
   AEval( { 1, 2, 3, 4, 5 }, {|| CSEXTRACT( aDesc ) } )
   DllUnload( nCsx )
RETURN

// Each code, whether CSCALLBACK gives it an address, and whether its neighbours get none.
PROCEDURE Codes( aCodes )
   LOCAL i, n
   FOR i := 1 TO Len( aCodes )
      n := aCodes[ i ]
      ? "code", n, CSCALLBACK( "Codes", n ) != 0, ;
        CSCALLBACK( "Codes", n - 1 ) == 0 .OR. AScan( aCodes, n - 1 ) > 0, ;
        CSCALLBACK( "Codes", n + 1 ) == 0 .OR. AScan( aCodes, n + 1 ) > 0
   NEXT
   CSCALLBACK( "", CSX_CB_ULONG1 )
RETURN

FUNCTION CSCALLBACK( cFunction, nCode )
RETURN DllCall( "csx.dll", DLL_XPPCALL, "CSCALLBACK", cFunction, nCode )
