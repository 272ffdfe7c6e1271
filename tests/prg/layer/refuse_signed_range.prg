#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aRect := CsxNew( "SMALL_RECT" )
   CsxSet( aRect, "Left", -32768 )
   CsxSet( aRect, "Right", 32768 )  // error: SMALL_RECT field Right: 32768 is out of range (-32768 to 32767)
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
