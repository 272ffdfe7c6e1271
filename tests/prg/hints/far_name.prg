// Too far from every name to be a slip: no guess. A short name allows one edit.
PROCEDURE Main()
   ? Lem( "ab" )  // expect:          2
   ? Mix( 1, 2 )  // error: unknown function Mix(); did you mean Max() or Min()?
RETURN

FUNCTION Lem( c )
RETURN Len( c )
