#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aTz := CsxNew( "TIME_ZONE_INFORMATION" ), aPoint := CsxNew( "POINT" ), aDate := CsxNew( "SYSTEMTIME" )
   CsxSet( aDate, "wYear", 2030 )
   CsxSet( aTz, "DaylightDate", aDate )
   ? CsxGet( CsxGet( aTz, "DaylightDate" ), "wYear" )  // expect:       2030
   CsxSet( aTz, "StandardDate", aPoint )  // error: TIME_ZONE_INFORMATION field StandardDate: wants a SYSTEMTIME value, not a structure value
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
