// The runtime runs out of memory part way: an error at the line, not an
// array whose later rows are NIL.
PROCEDURE Main()
   LOCAL a := Array( 100000, 100000 )  // error: out of memory
   ? Len( a )
RETURN
