#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aRect := CsxNew( "RECT" )
   CsxSet( aRect, "left", -5 )
   CsxSet( aRect, "top", "10" )  // error: RECT field top: wants a number, not a string
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
