PROCEDURE Main()
   DO WHILE .T.  // error: DO WHILE without ENDDO
      ? 1
RETURN
PROCEDURE Other()
RETURN
