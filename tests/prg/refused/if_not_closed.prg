PROCEDURE Main()
   IF .T.  // error: IF without ENDIF
      ? 1
RETURN
