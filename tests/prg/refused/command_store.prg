PROCEDURE Main()
   LOCAL x
   STORE 1 TO x  // error: not supported here: the command STORE
RETURN
