// Str() with a length: the decimals given or none, rounded half away from
// zero; asterisks when the number does not fit; a length below 1 is the
// default of 10 (Clipper); lengths and decimals are not cut to fit a table.
PROCEDURE Main()
   LOCAL b := 4, d := 3
   ? "[" + Str( 2.25, 8, 3 ) + "][" + Str( 2.25, 3 ) + "][" + Str( 2.25, 2 ) + "]"  // expect: [   2.250][  2][ 2]
   ? "[" + Str( -2.25, 5, 1 ) + "][" + Str( 2.5, 1 ) + "][" + Str( 3.5, 1 ) + "]"  // expect: [ -2.3][3][4]
   ? "[" + Str( 12345, 3 ) + "][" + Str( 0.125, 10, 2 ) + "][" + Str( b / d, 12, 6 ) + "]"  // expect: [***][      0.13][    1.333333]
   ? "[" + Str( 5, 0 ) + "][" + Str( 2.25, -4 ) + "][" + Str( 5, 0, 2 ) + "]"  // expect: [         5][         2][      5.00]
   ? "[" + Str( 0.5, 3, 2 ) + "][" + Str( 1, 4, 99999999 ) + "][" + Str( 7, 5, -1 ) + "]"  // expect: [***][****][    7]
   // Beyond 15 decimals the digits are the double's own.
   ? Str( 1 / 4, 20, 17 ), Str( 0.1, 22, 20 )  // expect:  0.25000000000000000 0.10000000000000000555
   ? Len( Str( 1, 300 ) ), Right( Str( 1, 300 ), 2 ), Len( Str( 1, 300, 290 ) )  // expect:        300  1        300
RETURN
