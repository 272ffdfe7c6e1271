PROCEDURE Main()
   LOCAL n := 0
   ? .F. .AND. Undefined(), .T. .OR. Undefined(), .T. .AND. ( n := 1 ) == 1, n  // expect: .F. .T. .T.          1
   ? .NOT. .F., !.T., IIf( n == 1, "one", Undefined() ), IIf( .F., Undefined(), "else" )  // expect: .T. .F. one else
RETURN
