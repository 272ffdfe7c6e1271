// A number too wide for its 10 places shows all its digits (the double
// nearest 1E307 is 9.99...E306: 307 of them); rounding one that has no
// fraction to lose leaves it as it is, never an infinity.
PROCEDURE Main()
   LOCAL n := 1E307 / 1
   ? Len( Str( n ) ), Right( Str( n ), 3 ), Round( 1E300, 2 ) == 1E300, Left( Str( -n ), 2 )  // expect:        310 .00 .T. -9
   ? 4294967296 * 2, Int( 2 ** 53 ) + 1  // expect: 8589934592 9007199254740992
RETURN
