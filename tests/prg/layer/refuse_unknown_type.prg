#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aDecl
   aDecl := CsxDeclare( "BAD", { { "n", "LONG" } } )  // error: BAD field n: unknown type LONG
RETURN
#include "csxlayer.prg"
