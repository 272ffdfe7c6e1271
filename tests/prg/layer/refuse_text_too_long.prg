// A char[n] text takes n - 1 characters and its terminating zero.
#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aFont := CsxNew( "LOGFONTA" )
   CsxSet( aFont, "lfFaceName", Replicate( "x", 31 ) )
   ? Len( CsxGet( aFont, "lfFaceName" ) )  // expect:         31
   CsxSet( aFont, "lfFaceName", Replicate( "x", 32 ) )  // error: LOGFONTA field lfFaceName: text of 32 characters is too long (room for 31 and the terminating zero)
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
