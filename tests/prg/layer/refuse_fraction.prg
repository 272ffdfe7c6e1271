#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aPoint := CsxNew( "POINT" )
   CsxSet( aPoint, "x", 2.5 )  // error: POINT field x: 2.5 is not a whole number
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
