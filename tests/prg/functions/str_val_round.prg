PROCEDURE Main()
   ? Str( 5 ) + "|" + Str( 5, 3 ) + "|" + Str( 3.14159, 6, 2 ) + "|" + Str( 123, 2 ) + "|" + Str( -1.5, 4 )  // expect:          5|  5|  3.14|**|  -2
   ? Val( "12" ), Val( "  1.5x" ), Val( "abc" ), Val( "-3" )  // expect:  12   1.5   0  -3
   ? Round( 121.4487, -2 ), Round( 2.5, 0 ), Round( -2.5, 0 ), Round( 1.2345, 2 ), Round( 2.675, 2 ), Str( 1.005, 5, 2 )  // expect:        100          3         -3          1.23          2.68  1.01
   ? Abs( -3 ), Max( 2, 9 ), Min( 2, 9 ), Max( 1.5, 1 )  // expect:          3          9          2          1.5
RETURN
