#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aAttr := CsxNew( "SECURITY_ATTRIBUTES" )
   CsxSet( aAttr, "bInheritHandle", 1 )  // error: SECURITY_ATTRIBUTES field bInheritHandle: wants a logical, not a number
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
