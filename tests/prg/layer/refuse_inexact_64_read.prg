#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aLarge := CsxNew( "ULARGE_INTEGER" )
   CsxSet( aLarge, "HighPart", 2097151 )
   CsxSet( aLarge, "LowPart", 4294967295 )
   ? CsxGet( aLarge, "QuadPart" ) == 9007199254740991  // expect: .T.
   CsxSet( aLarge, "HighPart", 2097152 )
   ? CsxGet( aLarge, "QuadPart" )  // error: ULARGE_INTEGER field QuadPart: the 64-bit value is beyond 2^53, where a number is not exact; read it with CsxGet64()
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
