// A field name the structure does not have stops the program at the caller's line.
#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aTime := CsxNew( "SYSTEMTIME" )
   CsxSet( aTime, "wYear", 2024 )
   ? CsxGet( aTime, "wYear" )  // expect:       2024
   ? CsxGet( aTime, "wyear" )  // error: SYSTEMTIME field wyear: no field wyear in SYSTEMTIME
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
