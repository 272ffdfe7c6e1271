PROCEDURE Main()
   LOCAL n := 1, c := "a", a := { 1 }
   Change( @n, @c, a )
   ? n, c, a[ 1 ], Twice( 4 )  // expect:         11 ab         99          8
RETURN

PROCEDURE Change( nValue, cText, aList )
   nValue += 10
   cText := cText + "b"
   aList[ 1 ] := 99
   aList := {}            // the caller's variable keeps its array
RETURN

FUNCTION Twice( n )
RETURN n * 2
