// LTrim() and AllTrim() take leading blanks, TABs, CRs and LFs; RTrim()
// and the right of AllTrim() trailing blanks only (Clipper).
PROCEDURE Main()
   LOCAL c := Chr( 9 ) + Chr( 13 ) + Chr( 10 ) + " x " + Chr( 9 )
   ? Len( LTrim( c ) ), Len( AllTrim( c ) ), Len( RTrim( c ) ), Len( Trim( c ) )  // expect:          3          3          7          7
   ? "[" + AllTrim( Chr( 10 ) + " y  " ) + "]", "[" + LTrim( Chr( 13 ) + Chr( 10 ) ) + "]"  // expect: [y] []
RETURN
