PROCEDURE Main()
   LOCAL x := 1
   x + 1  // error: a statement with no effect: the result of '+' is not used
RETURN
