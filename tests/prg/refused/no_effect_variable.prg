PROCEDURE Main()
   LOCAL x := 1
   x  // error: a statement with no effect: the value of x is not used
RETURN
