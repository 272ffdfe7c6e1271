PROCEDURE Main()
   IF 1  // error: IF needs a logical value, not N
   ENDIF
RETURN
