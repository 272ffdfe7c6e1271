// The program's own functions, a STATIC one by the name the program gives it.
PROCEDURE Main()
   ? Twice( 2 )  // expect:          4
   ? Twise( 2 )  // error: unknown function Twise(); did you mean Twice()?
RETURN

STATIC FUNCTION Twice( n )
RETURN n * 2
