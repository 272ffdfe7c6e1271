#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aPfd := CsxNew( "PIXELFORMATDESCRIPTOR" )
   CsxSet( aPfd, "cColorBits", 255 )
   CsxSet( aPfd, "cColorBits", -1 )  // error: PIXELFORMATDESCRIPTOR field cColorBits: -1 is out of range (0 to 255)
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
