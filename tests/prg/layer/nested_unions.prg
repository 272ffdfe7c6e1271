// Nested structures, fixed arrays of structures, unions and anonymous
// members, read and written by their paths.
#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aInfo := CsxNew( "SYSTEM_INFO" ), aLarge := CsxNew( "LARGE_INTEGER" ), aDate, aList, aPair
   // SYSTEM_INFO starts with an anonymous union of dwOemId and two WORDs.
   CsxSet( aInfo, "dwOemId", 65536 * 7 + 9 )
   ? CsxGet( aInfo, "wProcessorArchitecture" ), CsxGet( aInfo, "wReserved" ), CsxOffset( aInfo, "wReserved" ), CsxOffset( aInfo, "dwPageSize" )  // expect:          9          7          2          4
   // LARGE_INTEGER: a union of two 32-bit halves (anonymous, and as u) and QuadPart.
   CsxSet( aLarge, "QuadPart", -2 )
   ? Str( CsxGet( aLarge, "LowPart" ), 12, 0 ), CsxGet( aLarge, "HighPart" ), CsxGet( aLarge, "u.HighPart" ), CsxSize( aLarge ), CsxAlign( aLarge )  // expect:   4294967294         -1         -1          8          8
   CsxSet( aLarge, "u.LowPart", 5 )
   CsxSet( aLarge, "HighPart", 1 )
   ? CsxGet( aLarge, "QuadPart" ) == 4294967301  // expect: .T.
   // A structure holding an array of structures.
   aPair := CsxDeclare( "PAIR", { { "nCount", CSX_UINT8 }, { "aPoints", CsxWin32( "POINT" ), 2 } } )
   aList := CsxNew( aPair )
   CsxSet( aList, "aPoints[2].y", -7 )
   CsxSet( aList, "nCount", 2 )
   ? CsxSize( aPair ), CsxOffset( aPair, "aPoints" ), CsxOffset( aPair, "aPoints[2].y" ), CsxGet( aList, "aPoints[2].y" )  // expect:         20          4         16         -7
   aDate := CsxGet( aList, "aPoints" )[ 2 ]
   ? CsxGet( aDate, "x" ), CsxGet( aDate, "y" ), Len( CsxImage( aDate ) )  // expect:          0         -7          8
   // A nested value read out is a copy: changing it leaves the outer one.
   CsxSet( aDate, "y", 99 )
   CsxSet( aList, "aPoints[1]", aDate )
   ? CsxGet( aList, "aPoints[1].y" ), CsxGet( aList, "aPoints[2].y" )  // expect:         99         -7
   // Text and numbers of a nested structure by their paths.
   aDate := CsxNew( "TIME_ZONE_INFORMATION" )
   CsxSet( aDate, "DaylightName", "Sommerzeit" )
   CsxSet( aDate, "DaylightDate.wMonth", 3 )
   ? CsxGet( aDate, "DaylightName" ), CsxGet( CsxGet( aDate, "DaylightDate" ), "wMonth" )  // expect: Sommerzeit          3
   CsxSet( aDate, "DaylightDate.wMonth", "March" )  // error: TIME_ZONE_INFORMATION field DaylightDate.wMonth: wants a number, not a string
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
