#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aTz := CsxNew( "TIME_ZONE_INFORMATION" )
   CsxSet( aTz, "StandardName", Replicate( "y", 31 ) )
   ? Len( CsxGet( aTz, "StandardName" ) ), Len( CsxImage( aTz ) )  // expect:         31        172
   CsxSet( aTz, "DaylightName", Replicate( "y", 32 ) )  // error: TIME_ZONE_INFORMATION field DaylightName: text of 32 characters is too long (room for 31 and the terminating zero)
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
