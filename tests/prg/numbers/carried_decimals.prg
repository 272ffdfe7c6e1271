// A number carries its decimals: a literal its own, + and - the larger, *
// the sum, / % ** and Mod() SET DECIMALS (2), Int() none, Round() its own;
// Str() without a length and ? show them alike, the integer part 10 wide.
PROCEDURE Main()
   LOCAL a := 2.25, b := 4, c := 0.125, d := 3
   ? "[" + Str( 2.25 ) + "]", 2.25  // expect: [         2.25]          2.25
   ? "[" + Str( 0.125 ) + "]", 0.125  // expect: [         0.125]          0.125
   ? "[" + Str( 7.0 ) + "]", 7.0  // expect: [         7.0]          7.0
   ? "[" + Str( 12 ) + "]", 12  // expect: [        12]         12
   ? "[" + Str( a + b ) + "]", a + b  // expect: [         6.25]          6.25
   ? "[" + Str( a - c ) + "]", a - c  // expect: [         2.125]          2.125
   ? "[" + Str( a * c ) + "]", a * c  // expect: [         0.28125]          0.28125
   ? "[" + Str( a * b ) + "]", a * b  // expect: [         9.00]          9.00
   ? "[" + Str( b / d ) + "]", b / d  // expect: [         1.33]          1.33
   ? "[" + Str( a / b ) + "]", a / b  // expect: [         0.56]          0.56
   ? "[" + Str( b / 2 ) + "]", b / 2  // expect: [         2.00]          2.00
   ? "[" + Str( b ** 2 ) + "]", b ** 2  // expect: [        16.00]         16.00
   ? "[" + Str( b % d ) + "]", b % d  // expect: [         1.00]          1.00
   ? "[" + Str( a % 2 ) + "]", a % 2  // expect: [         0.25]          0.25
   ? "[" + Str( -a ) + "]", -a  // expect: [        -2.25]         -2.25
   ? "[" + Str( Int( a ) ) + "]", Int( a )  // expect: [         2]          2
   ? "[" + Str( Abs( -a ) ) + "]", Abs( -a )  // expect: [         2.25]          2.25
   ? "[" + Str( Round( a, 1 ) ) + "]", Round( a, 1 )  // expect: [         2.3]          2.3
   ? "[" + Str( Round( a, 0 ) ) + "]", Round( a, 0 )  // expect: [         2]          2
   ? "[" + Str( Round( c, 3 ) ) + "]", Round( c, 3 )  // expect: [         0.125]          0.125
   ? "[" + Str( Mod( b, d ) ) + "]", Mod( b, d )  // expect: [         1.00]          1.00
   ? "[" + Str( Mod( a, 2 ) ) + "]", Mod( a, 2 )  // expect: [         0.25]          0.25
   ? "[" + Str( Max( b, a ) ) + "]", Max( b, a ), Min( b, a )  // expect: [         4]          4          2.25
   ? "[" + Str( Len( "abc" ) ) + "]", Asc( "A" )  // expect: [         3]         65
   ? a, 12, "x", .T., NIL
   ?? "|", c, 7.0  // expect:          2.25         12 x .T. NIL|          0.125          7.0
RETURN
