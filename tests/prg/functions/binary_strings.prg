PROCEDURE Main()
   LOCAL c := Chr( 255 ) + Chr( 255 ) + Chr( 255 ) + Chr( 255 )
   ? Bin2U( c ), Bin2L( c ), Bin2W( c ), Bin2I( c ), Bin2W( Chr( 255 ) + Chr( 1 ) )  // expect: 4294967295         -1      65535         -1        511
   ? Bin2L( L2Bin( -2 ) ), Bin2U( U2Bin( 4000000000 ) ), Bin2I( I2Bin( -300 ) ), Bin2W( W2Bin( 65535 ) )  // expect:         -2 4000000000       -300      65535
   ? Len( L2Bin( 1 ) ), Len( W2Bin( 1 ) ), Asc( L2Bin( 258 ) ), Asc( SubStr( L2Bin( 258 ), 2 ) ), Len( F2Bin( 1 ) )  // expect:          4          2          2          1          8
   ? Bin2F( F2Bin( 1.5 ) ), Bin2I( I2Bin( 65537 ) ), Bin2U( Chr( 1 ) )  // expect:          1.50          1          1
RETURN
