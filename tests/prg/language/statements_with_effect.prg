// What a statement alone may be: whatever calls, assigns or steps somewhere
// in it, also behind an operator.
PROCEDURE Main()
   LOCAL n := 0, a := { 1 }
   n++
   --n
   a[ 1 ] := 2
   n = 3
   Bump( @n )
   .T. .AND. Bump( @n )
   IIf( n > 0, Bump( @n ), NIL )
   a[ Len( { Bump( @n ) } ) ]
   ? n, a[ 1 ]  // expect:          7          2
RETURN

FUNCTION Bump( n )
   n++
RETURN .T.
