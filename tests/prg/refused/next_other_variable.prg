PROCEDURE Main()
   LOCAL i, j
   FOR i := 1 TO 2  // error: NEXT names another variable than its FOR
   NEXT j
RETURN
