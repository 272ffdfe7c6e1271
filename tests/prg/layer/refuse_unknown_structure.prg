#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aValue
   ? CsxWin32( "NOSUCH" ) == NIL, CsxSize( "RECT" )  // expect: .T.         16
   aValue := CsxNew( "NOSUCH" )  // error: no structure NOSUCH in CsxWin32(): declare it with CsxDeclare()
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
