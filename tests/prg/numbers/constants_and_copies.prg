// What a value shows does not depend on whether it was written as a
// constant, nor on where it was kept: variables, arrays, parameters and the
// results of functions keep its decimals.
FUNCTION Twice( n )
RETURN n + n

PROCEDURE Main()
   LOCAL x := 0.5, a := { 2.25 * 0.125 }, i, n := 1.5
   ? 6 / 2, 7 % 2, 2.25 * 0.125, Round( 2.25, 1 )  // expect:          3.00          1.00          0.28125          2.3
   ? a[ 1 ], Twice( 0.125 ), Twice( 3 ), x * x * x  // expect:          0.28125          0.250          6          0.125
   ? x++, x, --x, n += 1, n *= 2  // expect:          0.5          1.5          0.5          2.5          5.0
   // The loop variable is increased by the step: + carries the larger decimals.
   ?
   FOR i := 1 TO 2 STEP 0.5
      ?? i
   NEXT
   ?? "|"  // expect:          1         1.5         2.0|
   // A product carries at most 15 decimals, what a double holds reliably.
   ? 0.001 * 0.001 * 0.001 * 0.001 * 0.001 * 0.001  // expect:          0.000000000000000
   ? 1.5E1, 1.5E-2, 10.1E-10, 0xFF, 1E3  // expect:         15          0.015          0.00000000101        255       1000
RETURN
