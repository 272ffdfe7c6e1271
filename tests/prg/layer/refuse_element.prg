// Elements of a fixed array are numbered from 1, as Xbase++ arrays are.
#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aGuid := CsxNew( "GUID" )
   CsxSet( aGuid, "Data4", { 1, 2, 3 } )
   CsxSet( aGuid, "Data4[8]", 255 )
   ? Len( CsxGet( aGuid, "Data4" ) ), CsxGet( aGuid, "Data4[3]" ), CsxGet( aGuid, "Data4[4]" ), CsxGet( aGuid, "Data4[8]" ), CsxOffset( aGuid, "Data4[2]" )  // expect:          8          3          0        255          9
   CsxSet( aGuid, "Data4[9]", 1 )  // error: GUID field Data4[9]: element 9 is out of range (Data4 has elements 1 to 8)
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
