// Each integer field takes its C type's range, and whole numbers only.
#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aTime := CsxNew( "SYSTEMTIME" )
   CsxSet( aTime, "wMonth", 65535 )
   CsxSet( aTime, "wMonth", 0 )
   CsxSet( aTime, "wMonth", 65536 )  // error: SYSTEMTIME field wMonth: 65536 is out of range (0 to 65535)
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
