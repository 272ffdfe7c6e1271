// The empty string is in no string (Clipper), as At( "", s ) is 0.
PROCEDURE Main()
   ? "" $ "abc", "" $ "", "a" $ "", "b" $ "abc", At( "", "abc" )  // expect: .F. .F. .F. .T.          0
RETURN
