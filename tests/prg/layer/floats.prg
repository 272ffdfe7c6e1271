// A float field holds the IEEE single nearest the number (ties to even), as
// C's conversion from double gives it; subnormals and the largest float too.
#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL a := CsxNew( CsxDeclare( "ONE", { { "f", CSX_FLOAT } } ) )
   // The float's bytes, then the double read back from them, as its bytes.
   Show( a, 0.1 )                       // expect: CD CC CC 3D | 00 00 00 A0 99 99 B9 3F
   Show( a, -2 )                        // expect: 00 00 00 C0 | 00 00 00 00 00 00 00 C0
   Show( a, 16777217 )                  // expect: 00 00 80 4B | 00 00 00 00 00 00 70 41
   Show( a, 16777219 )                  // expect: 02 00 80 4B | 00 00 00 40 00 00 70 41
   Show( a, 3.4028234663852886E38 )     // expect: FF FF 7F 7F | 00 00 00 E0 FF FF EF 47
   Show( a, 1.1754943508222875E-38 )    // expect: 00 00 80 00 | 00 00 00 00 00 00 10 38
   Show( a, 1.401298464324817E-45 )     // expect: 01 00 00 00 | 00 00 00 00 00 00 A0 36
   Show( a, 2.2E-45 )                   // expect: 02 00 00 00 | 00 00 00 00 00 00 B0 36
   Show( a, 0 )                         // expect: 00 00 00 00 | 00 00 00 00 00 00 00 00
   CsxSet( a, "f", 3.5E38 )  // error: ONE field f: 3.5E38 is out of range for a float
RETURN

STATIC PROCEDURE Show( a, n )
   CsxSet( a, "f", n )
   ? Hex( CsxImage( a ) ), "|", Hex( F2Bin( CsxGet( a, "f" ) ) )
RETURN


STATIC FUNCTION Hex( c )
   LOCAL cOut := "", i, n
   FOR i := 1 TO Len( c )
      n := Asc( SubStr( c, i, 1 ) )
      cOut += IIf( i > 1, " ", "" ) + SubStr( "0123456789ABCDEF", Int( n / 16 ) + 1, 1 ) + SubStr( "0123456789ABCDEF", n % 16 + 1, 1 )
   NEXT
RETURN cOut

#include "csxlayer.prg"
