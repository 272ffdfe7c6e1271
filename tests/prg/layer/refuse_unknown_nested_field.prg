#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aTz := CsxNew( "TIME_ZONE_INFORMATION" )
   CsxSet( aTz, "StandardDate.wMonth", 10 )
   ? CsxGet( aTz, "StandardDate.wMonth" ), CsxOffset( aTz, "DaylightDate.wDay" )  // expect:         10        158
   CsxSet( aTz, "StandardDate.wMonthh", 10 )  // error: TIME_ZONE_INFORMATION field StandardDate.wMonthh: no field wMonthh in SYSTEMTIME
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
