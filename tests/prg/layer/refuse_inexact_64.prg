// A 64-bit field reads as one number only where a double holds it exactly.
#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aLarge := CsxNew( "LARGE_INTEGER" ), aTime := CsxNew( "FILETIME" ), aHalves
   CsxSet( aLarge, "QuadPart", 9007199254740991 )
   ? CsxGet( aLarge, "HighPart" ), CsxGet( aLarge, "LowPart" ) == 4294967295  // expect:    2097151 .T.
   CsxSet64( aLarge, "QuadPart", 0, 30233088 )  // 0x01CD5A00 00000000, a FILETIME of 2012
   aHalves := CsxGet64( aLarge, "QuadPart" )
   ? aHalves[ 1 ], aHalves[ 2 ], CsxGet( aLarge, "u.HighPart" )  // expect:          0   30233088   30233088
   CsxSet( aLarge, "QuadPart", 9007199254740992 )  // error: LARGE_INTEGER field QuadPart: 9.0072E15 is beyond 2^53, where a number is not exact; write it with CsxSet64()
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
