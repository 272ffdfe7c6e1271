// Appending in place changes the one variable only: copies taken before keep
// their text, the left side is the value read before the right side ran,
// and a variable passed by reference or an array element grows the same.
PROCEDURE Grow( c )
   c += "y"
RETURN

PROCEDURE Main()
   LOCAL s := "ab", t, a := { "p" }, b, i
   t := s
   s += "c"
   ? s, t  // expect: abc ab
   s += s
   s := s + "!"
   ? s  // expect: abcabc!
   b := {|| s := "new", "?" }
   s += Eval( b )
   ? s  // expect: abcabc!?
   s := s + Eval( b )
   ? s  // expect: abcabc!??
   Grow( @s )
   a[ 1 ] += "q"
   ? s, a[ 1 ]  // expect: abcabc!??y pq
   s := ""
   FOR i := 1 TO 100000
      s += Chr( 65 + i % 26 )
   NEXT
   ? Len( s ), Left( s, 3 ), Right( s, 3 )  // expect:     100000 BCD CDE
   s += 1  // error: wrong operand types for '+': C and N
RETURN
