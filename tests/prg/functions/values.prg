PROCEDURE Main()
   ? ValType( 1 ), ValType( "" ), ValType( .T. ), ValType( NIL ), ValType( {} ), ValType( {|| 1 } ), ValType( Date() )  // expect: N C L U A B D
   ? Empty( 0 ), Empty( "  " ), Empty( .F. ), Empty( NIL ), Empty( {} ), Empty( 1 ), Empty( "a" ), Empty( { 1 } )  // expect: .T. .T. .T. .T. .T. .F. .F. .F.
   ? Len( Time() ), SubStr( Time(), 3, 1 ), 0xFF, 1.5E1  // expect:          8 :        255         15
RETURN
