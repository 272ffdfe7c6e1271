FUNCTION Main()
   ? Factorial( 10 )  // expect:    3628800
RETURN NIL

FUNCTION Factorial( n )
RETURN IIf( n <= 1, 1, n * Factorial( n - 1 ) )
