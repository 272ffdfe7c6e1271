PROCEDURE Main()
   LOCAL a := { [x], 'y"', "z'" }
   ? a[ 1 ] + a[ 2 ] + a[ 3 ], Len( [] ), a[ Len( [ab] ) ]  // expect: xy"z'          0 y"
RETURN
