// AIns, ATail, AFill, ACopy and AClone: Clipper's rules; ACopy shares the
// arrays inside, AClone copies them, a cycle too.
PROCEDURE Show( a )
   LOCAL i, c := ""
   FOR i := 1 TO Len( a )
      c += IIf( ValType( a[ i ] ) == "N", LTrim( Str( a[ i ] ) ), ValType( a[ i ] ) ) + " "
   NEXT
   ?? "{" + c + "}"
RETURN

PROCEDURE Main()
   LOCAL a := { 1, 2, 3 }, b, inner := { 9 }, c, d
   ?
   Show( AIns( a, 2 ) )
   Show( AIns( a, 3 ) )  // expect: {1 U 2 }{1 U U }
   ? ATail( { 1, 2, 3 } ), ATail( {} )  // expect:          3 NIL
   ?
   a := Array( 5 )
   Show( AFill( a, 0 ) )
   Show( AFill( a, 7, 2, 2 ) )
   Show( AFill( a, 8, 4 ) )
   Show( AFill( a, 1, 9 ) )  // expect: {0 0 0 0 0 }{0 7 7 0 0 }{0 7 7 8 8 }{0 7 7 8 8 }
   b := { 0, 0, 0, 0 }
   ?
   Show( ACopy( { 1, 2, 3 }, b ) )
   Show( ACopy( { 5, 6, 7 }, b, 2 ) )
   Show( ACopy( { 5, 6, 7 }, b, 1, 1, 4 ) )
   Show( ACopy( { 5, 6, 7 }, b, 1, 3, 3 ) )  // expect: {1 2 3 0 }{6 7 3 0 }{6 7 3 5 }{6 7 5 6 }
   c := { 1, inner, "x" }
   d := { 0, 0 }
   ACopy( c, d )
   b := AClone( c )
   inner[ 1 ] := 10
   ? d[ 2 ][ 1 ], b[ 2 ][ 1 ], b[ 3 ], Len( b ), b == c, b[ 2 ] == inner  // expect:         10          9 x          3 .F. .F.
   AAdd( c, c )
   b := AClone( c )
   ? b[ 4 ] == b, b[ 4 ] == c, b[ 4 ][ 4 ][ 2 ][ 1 ]  // expect: .T. .F.         10
   ? Len( AClone( {} ) )  // expect:          0
RETURN
