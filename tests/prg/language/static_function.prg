PROCEDURE Main()
   ? Twice( 4 ), Twice( Twice( 1 ) )  // expect:          8          4
RETURN

STATIC FUNCTION Twice( n )
RETURN n * 2

STATIC PROCEDURE Unused()
RETURN
