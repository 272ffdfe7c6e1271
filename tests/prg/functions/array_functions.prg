PROCEDURE Main()
   LOCAL a := { 3, "x", 5, "xy" }, nSum := 0, cSeen := ""
   AEval( a, {| x, i | cSeen += ValType( x ) + Str( i, 1 ) } )
   ? cSeen, AScan( a, 5 ), AScan( a, "x" ), AScan( a, 9 ), AScan( a, {| x | ValType( x ) == "C" }, 3 )  // expect: N1C2N3C4          3          2          0          4
   AEval( { 1, 2, 3, 4 }, {| x | nSum += x }, 2, 2 )
   ? nSum, Len( AEval( {}, {|| Undefined() } ) )  // expect:          5          0
RETURN
