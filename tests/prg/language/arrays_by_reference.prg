PROCEDURE Main()
   LOCAL a := { 1, { 2, 3 }, "x" }, b, c[ 3 ], d := Array( 2, 3 )
   b := a
   b[ 1 ] := 10
   AAdd( b, 4 )
   a[ 2 ][ 1 ] := 20
   a[ 2, 2 ]++
   ? a[ 1 ], Len( a ), a[ 4 ], b[ 2 ][ 1 ], b[ 2, 2 ], Len( c ), c[ 1 ], Len( d ), Len( d[ 2 ] )  // expect:         10          4          4         20          4          3 NIL          2          3
   ASize( a, 2 )
   ? Len( b ), Len( {} ), a == b, a == { 10 }, ValType( d[ 1 ][ 1 ] )  // expect:          2          0 .T. .F. U
   ADel( b, 1 )
   ? Len( b ), ValType( b[ 1 ] ), ValType( b[ 2 ] )  // expect:          2 A U
RETURN
