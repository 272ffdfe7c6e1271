// C bit fields have no layer type: the declaration is refused, naming the field.
#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aDecl
   aDecl := CsxDeclare( "FLAGS", { { "nAll", CSX_UINT32 }, { "fBinary", CSX_UINT32, NIL, 1 } } )  // error: FLAGS field fBinary: a bit field (1 bits): not supported; declare the whole integer that holds it
RETURN
#include "csxlayer.prg"
