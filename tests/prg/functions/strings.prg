PROCEDURE Main()
   LOCAL c := "a" + Chr( 0 ) + "b"
   ? Len( c ), Asc( SubStr( c, 2 ) ), Asc( "" ), At( "lo", "hello" ), At( "", "x" ), At( "z", "x" )  // expect:          3          0          0          4          0          0
   ? Left( "hello", 2 ) + Right( "hello", 2 ) + Left( "ab", 9 ) + Left( "ab", -1 ) + "|"  // expect: heloab|
   ? SubStr( "hello", 2, 3 ), SubStr( "hello", 0, 2 ), SubStr( "hello", -3 ), SubStr( "hello", 9 ) + "|"  // expect: ell he llo |
   ? Upper( "aBc" ) + Lower( "DeF" ), "[" + Trim( " x " ) + "][" + LTrim( " x " ) + "][" + AllTrim( "  x  " ) + "]"  // expect: ABCdef [ x][x ][x]
   ? "[" + PadR( "ab", 4 ) + "][" + PadL( "ab", 4, "*" ) + "][" + PadR( "abcdef", 3 ) + "][" + PadL( "abcdef", 3 ) + "]"  // expect: [ab  ][**ab][abc][abc]
   ? Replicate( "ab", 3 ), "[" + Space( 3 ) + "]", "One   " - "Two  " + "|"  // expect: ababab [   ] OneTwo     |
RETURN
