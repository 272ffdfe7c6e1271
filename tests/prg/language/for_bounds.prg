// FOR reads TO again before every round, from a variable as from an
// expression, steps by decimals, and refuses a variable that stopped
// being numeric.
STATIC nTop := 3

PROCEDURE Main()
   LOCAL i, n := 5, c := ""
   FOR i := 1 TO n
      n--
      c += Str( i, 2 )
   NEXT
   ? c, i, n  // expect:  1 2 3          4          2
   c := ""
   FOR i := 1 TO nTop
      nTop := 2
      c += Str( i, 2 )
   NEXT
   ? c  // expect:  1 2
   FOR i := 0 TO 1 STEP 0.25
   NEXT
   ? i  // expect:          1.25
   n := "x"
   FOR i := 1 TO n  // error: FOR ... TO needs a numeric value, not C
   NEXT
RETURN
