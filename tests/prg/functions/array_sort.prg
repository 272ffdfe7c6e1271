// ASort: in place, in the order < gives, or the block's order; nStart and
// nCount sort part of the array; a stable sort keeps equal elements in order.
PROCEDURE Show( a )
   LOCAL i, c := ""
   FOR i := 1 TO Len( a )
      c += IIf( ValType( a[ i ] ) == "N", LTrim( Str( a[ i ] ) ), a[ i ] ) + " "
   NEXT
   ?? "{" + c + "}"
RETURN

PROCEDURE Main()
   LOCAL a := { 3, 1, 2, 5, 4 }, s := { "pear", "Apple", "fig", "apple", "ab" }, p, d
   ?
   Show( ASort( a ) )
   Show( ASort( a,,, {| x, y | x > y } ) )
   Show( ASort( a, 2, 3 ) )
   Show( ASort( a, 4 ) )  // expect: {1 2 3 4 5 }{5 4 3 2 1 }{5 2 3 4 1 }{5 2 3 1 4 }
   ?
   Show( ASort( s ) )
   Show( ASort( s,,, {| x, y | Len( x ) < Len( y ) } ) )  // expect: {Apple ab apple fig pear }{ab fig pear Apple apple }
   p := { { "b", 2 }, { "a", 2 }, { "c", 1 } }
   ASort( p,,, {| x, y | x[ 2 ] < y[ 2 ] } )
   ? p[ 1 ][ 1 ] + p[ 2 ][ 1 ] + p[ 3 ][ 1 ]  // expect: cba
   d := { 2.5, -1, 0.125 }
   ASort( d )
   ? d[ 1 ], d[ 2 ], d[ 3 ], Len( ASort( {} ) )  // expect:         -1          0.125          2.5          0
   ASort( { 1, "a" } )  // error: ASort(): argument 1 must be numbers, strings or dates of one type when no block is given
RETURN
