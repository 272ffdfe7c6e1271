// Val() carries the decimals of its text and shows its integer part in the
// places the text gives it, at least 3 (Xbase++'s Str() page).
PROCEDURE Main()
   ? "[" + Str( Val( "45" ) ) + "]", Val( "45" )  // expect: [ 45]  45
   ? "[" + Str( Val( "4.75" ) ) + "]", Val( "4.75" )  // expect: [  4.75]   4.75
   ? Val( "  8.1  " ), Val( "1234567" ), Val( "-0.50" ), Val( "" ), Val( "abc" ), Val( "3e2" )  // expect:   8.1 1234567  -0.50   0   0   3
   ? Val( "4.75" ) + 1, Val( "45" ) * 1, -Val( "45" ), Abs( Val( "-7" ) )  // expect:          5.75         45 -45   7
   ? Val( "1" + Replicate( "0", 20 ) ), Val( "0." + Replicate( "0", 40 ) + "1" )  // expect: 100000000000000000000   0.000000000000000
   ? Val( "1" + Replicate( "0", 400 ) )  // error: Val(): the number in the text is beyond the floating range
RETURN
