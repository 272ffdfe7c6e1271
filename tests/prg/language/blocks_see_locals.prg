PROCEDURE Main()
   LOCAL n := 1, b := {| x | n += x }, c := Counter(), d := {|| NIL }
   Eval( b, 5 )
   ? n, Eval( b, 1 ), Eval( c ), Eval( c ), Eval( {| a, b | a * b }, 6, 7 ), Eval( d ), Eval( {|| 1, 2 } )  // expect:          6          7          1          2         42 NIL          2
RETURN

FUNCTION Counter()
   LOCAL nCount := 0
RETURN {|| ++nCount }      // outlives the function
